#pragma once

#include "client/map/minimap.h"
#include "support/resourcefixture.h"
#include "tiletesting.h"

#include <initializer_list>
#include <memory>

// The tile test with the minimap started on the game setup's floors and listening to the map; emptied after.
class MinimapTest : public TileTest
{
public:
    void SetUp() override
    {
        TileTest::SetUp();
        g_minimap.init();
    }
    void TearDown() override
    {
        g_minimap.terminate();
        TileTest::TearDown();
    }

    // A tile off the map holding a ground of that speed and colour, and items of those property bits.
    static TilePtr groundTile(uint16_t speed, uint8_t color = 0, std::initializer_list<ThingFlagAttr> extras = {})
    {
        auto made = std::make_shared<Tile>(Position{1, 1, 7});
        made->addThing(std::make_shared<TestItem>(
                           "ground", makeType(ThingCategoryItem, bits({ThingFlagAttrGround}),
                                              TypeShape{.groundSpeed = speed, .minimapColor = color})),
                       -1);
        for (const ThingFlagAttr extra : extras)
            made->addThing(std::make_shared<TestItem>("extra", makeType(ThingCategoryItem, bits({extra}))), -1);
        return made;
    }
    // Writes a remembered tile as a loaded file would.
    static void remember(const Position& position, MinimapTile tile)
    {
        g_minimap.getBlock(position)->getTile(position) = tile;
    }
};

// The minimap test with the graphics of the test window and the draw pools; the minimap draws into the user
// interface's pool, as its widget does.
class MinimapDrawTest : public MinimapTest
{
public:
    void SetUp() override
    {
        MinimapTest::SetUp();
        startTestGraphics();
        g_drawPool.init();
    }
    void TearDown() override
    {
        // The blocks' pictures go before the graphics.
        g_minimap.clean();
        g_drawPool.terminate();
        stopTestGraphics();
        MinimapTest::TearDown();
    }
};

// The minimap with a work directory and a write directory, for its files; no Lua, no map.
class MinimapFilesTest : public WorkDirTest
{
public:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        g_minimap.init();
    }
    void TearDown() override
    {
        g_minimap.terminate();
        WorkDirTest::TearDown();
    }
};
