#pragma once

#include <cstdint>

// What a tile holds, summed up in one word so that drawing and the queries need not scan the stack.
enum TileThingFlags : uint32_t
{
    TileFullGround = 0x1,
    TileNotWalkable = 0x2,
    TileNotPathable = 0x4,
    TileBigOrShiftedThing = 0x8,
    TileBlocksProjectiles = 0x10,
    TileDisplacement = 0x20,
    TileLight = 0x200,
    TileTallThing = 0x400,
    TileWideThing = 0x800,
    TileVeryTallThing = 0x1000,
    TileVeryWideThing = 0x2000,
    TileBigItem = 0x4000,
    TileEastHook = 0x8000,
    TileSouthHook = 0x10000,
    TileCreature = 0x20000,
    TileCommonItem = 0x40000,
    TileTopItem = 0x80000,
    TileBottomItem = 0x100000,
    TileSingleBorder = 0x200000,
    TileTopBorder = 0x400000,
    TileThingOnElevation = 0x800000,
    TileIgnoreLook = 0x1000000,
    TileLyingCorpse = 0x2000000,
};

// What a selection of the tile marks.
enum class TileSelectType : uint8_t
{
    NO_SELECT = 0,
    // What a look or a use would pick.
    FILTERED = 1,
    // Any drawable thing, falling back to the top of the stack.
    FULL = 2,
};

// The passes of the map view that a tile draws in; a value of exactly DrawLights is the light pass.
enum TileDrawFlags : uint32_t
{
    DrawThings = 0x1,
    DrawLights = 0x2,
    // What the map view draws over creatures (names, bars, marks); a tile outside the view keeps them only
    // for its creatures.
    DrawCreatureInformation = 0x4 | 0x8 | 0x10,
};
