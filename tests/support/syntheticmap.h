#pragma once

#include "client/game-objects/creature.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/position.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What a synthetic map covers and how full it is; the same seed always makes the same map.
struct SyntheticMapShape
{
    // The north-west corner of the top floor; the others lie below it.
    Position origin{100, 100, 7};
    int width{32};
    int height{32};
    int floors{1};
    uint32_t seed{1};
    // Of every hundred squares, how many get a wall, a creature and an effect.
    int wallsPerHundred{10};
    int creaturesPerHundred{2};
    int effectsPerHundred{2};
    // Up to this many common items lie on a square that has no wall.
    int maxStackedItems{3};
};

// The item ids the synthetic maps use; stacked items take the ids from kFirstStackedItemId on, one per height.
inline constexpr uint16_t kSyntheticGroundId = 100;
inline constexpr uint16_t kSyntheticWallId = 101;
inline constexpr uint16_t kFirstStackedItemId = 110;

// What a synthetic map put on `g_map`.
struct SyntheticMap
{
    size_t tiles{0};
    size_t items{0};
    std::vector<CreaturePtr> creatures;
    std::vector<EffectPtr> effects;
};

// Fills `g_map` through its own `addThing`: a ground on every square of the shape, then a wall or a stack of
// common items, a creature and an effect as the seed decides. The creatures are known to the map by ids from 1.
// The map must have been initialised with floors down to the shape's lowest.
SyntheticMap generateSyntheticMap(const SyntheticMapShape& shape);
