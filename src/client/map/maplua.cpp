/*
 * Opens the map to scripts: it registers the Lua singleton g_map and binds member functions of the
 * one global C++ map object to it, each under its own C++ name. A script's call thus works on the
 * same state as the client's own code and needs no object passed to it.
 */
#include "client/map/maplua.h"

#include "client/game-objects/animatedtext.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/statictext.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

// The singleton is registered first, since each bind below names it as the place for its function.
void registerMapLuaFunctions()
{
    g_lua.registerSingleton("g_map");
    // The type of the member pointer is deduced from the argument, so a Map method that has
    // overloads cannot be passed by name alone and would need a cast. A member pointer also
    // carries no default arguments.
    const auto bind = [](std::string_view name, auto function) {
        g_lua.bindSingletonMember("g_map", name, function, &g_map);
    };
    // In the order of the script API; the names not bound here come with their features.
    bind("isLookPossible", &Map::isLookPossible);
    bind("addThing", &Map::addThing);
    // Both text calls hand the insertion over to the text dispatcher instead of changing the map's
    // lists themselves.
    bind("addStaticText", &Map::addStaticText);
    bind("addAnimatedText", &Map::addAnimatedText);
    bind("getThing", &Map::getThing);
    bind("removeThingByPos", &Map::removeThingByPos);
    bind("removeThing", &Map::removeThing);
    bind("removeThingColor", &Map::removeThingColor);
    bind("colorizeThing", &Map::colorizeThing);
    bind("clean", &Map::clean);
    bind("cleanTile", &Map::cleanTile);
    bind("cleanTexts", &Map::cleanTexts);
    bind("getTile", &Map::getTile);
    bind("getTiles", &Map::getTiles);
    bind("setCentralPosition", &Map::setCentralPosition);
    bind("getCentralPosition", &Map::getCentralPosition);
    bind("getCreatureById", &Map::getCreatureById);
    bind("removeCreatureById", &Map::removeCreatureById);
    bind("getSpectators", &Map::getSpectators);
    bind("getSpectatorsInRange", &Map::getSpectatorsInRange);
    bind("getSpectatorsInRangeEx", &Map::getSpectatorsInRangeEx);
    bind("findPath", &Map::findPath);
    bind("createTile", &Map::createTile);
    bind("setWidth", &Map::setWidth);
    bind("setHeight", &Map::setHeight);
    bind("getSize", &Map::getSize);
    bind("beginGhostMode", &Map::beginGhostMode);
    bind("endGhostMode", &Map::endGhostMode);
    bind("findItemsById", &Map::findItemsById);
    bind("setFloatingEffect", &Map::setFloatingEffect);
    bind("isDrawingFloatingEffects", &Map::isDrawingFloatingEffects);
    bind("getMinimapColor", &Map::getMinimapColor);
    bind("isSightClear", &Map::isSightClear);
    bind("findEveryPath", &Map::findEveryPath);
    bind("getSpectatorsByPattern", &Map::getSpectatorsByPattern);
}
