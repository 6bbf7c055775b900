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

void registerMapLuaFunctions()
{
    g_lua.registerSingleton("g_map");
    const auto bind = [](std::string_view name, auto function) {
        g_lua.bindSingletonMember("g_map", name, function, &g_map);
    };
    bind("getTile", &Map::getTile);
    bind("createTile", &Map::createTile);
    bind("getTiles", &Map::getTiles);
    bind("cleanTile", &Map::cleanTile);
    bind("clean", &Map::clean);
    bind("cleanTexts", &Map::cleanTexts);
    bind("setWidth", &Map::setWidth);
    bind("setHeight", &Map::setHeight);
    bind("getSize", &Map::getSize);
    bind("setFloatingEffect", &Map::setFloatingEffect);
    bind("isDrawingFloatingEffects", &Map::isDrawingFloatingEffects);
    bind("beginGhostMode", &Map::beginGhostMode);
    bind("endGhostMode", &Map::endGhostMode);
    bind("addThing", &Map::addThing);
    bind("addStaticText", &Map::addStaticText);
    bind("addAnimatedText", &Map::addAnimatedText);
    bind("removeThing", &Map::removeThing);
    bind("removeThingByPos", &Map::removeThingByPos);
    bind("getThing", &Map::getThing);
    bind("setCentralPosition", &Map::setCentralPosition);
    bind("getCentralPosition", &Map::getCentralPosition);
    bind("getCreatureById", &Map::getCreatureById);
    bind("removeCreatureById", &Map::removeCreatureById);
    bind("findItemsById", &Map::findItemsById);
    bind("colorizeThing", &Map::colorizeThing);
    bind("removeThingColor", &Map::removeThingColor);
}
