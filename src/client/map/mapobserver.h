#pragma once

#include "client/game-objects/light.h"
#include "client/game-objects/position.h"
#include "framework/geometry/point.h"

#include <cstdint>
#include <memory>

struct InputEvent;
class Thing;
class Creature;
using ThingPtr = std::shared_ptr<Thing>;
using CreaturePtr = std::shared_ptr<Creature>;

// What the map does to a tile's contents, as its views are told.
enum class TileOperation : uint8_t
{
    Added = 0,
    Removed = 1,
    Cleaned = 2,
};

// A view that draws the map and must hear of every change to what it may show.
class MapObserver
{
public:
    virtual ~MapObserver() = default;
    // The thing is empty when a whole tile was cleaned.
    virtual void onTileUpdate(const Position& position, const ThingPtr& thing, TileOperation operation) = 0;
    // The pixel offset of a walking step of the followed creature.
    virtual void onCameraMove(const Point& offset) = 0;
    virtual void onGlobalLightChange(const Light& light) = 0;
    // The map's central position moved: a view that keeps a list of visible tiles rebuilds it.
    virtual void onMapCenterChange(const Position& /*position*/) {}
    // Every input event the window produces.
    virtual void onKeyRelease(const InputEvent& /*event*/) {}
    // An empty creature stops following.
    virtual void followCreature(const CreaturePtr& creature) = 0;
};

using MapObserverPtr = std::shared_ptr<MapObserver>;
