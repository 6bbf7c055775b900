/*
 * Publishes the paperdoll registry and the paperdoll class to scripts by binding script names to
 * C++ members. The singleton's functions act on the one object g_paperdolls, the class's on the
 * paperdoll a script holds. What register and getById return is the registered object itself, so a
 * change to it shows wherever it is used; clone gives an instance with settings of its own.
 */
#include "client/game-objects/paperdolllua.h"

#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerPaperdollManagerLuaFunctions()
{
    g_lua.registerSingleton("g_paperdolls");
    g_lua.bindSingletonMember("g_paperdolls", "getById", &PaperdollManager::getById, &g_paperdolls);
    // The method has a longer name in C++, where register is a reserved word.
    g_lua.bindSingletonMember("g_paperdolls", "register", &PaperdollManager::registerPaperdoll, &g_paperdolls);
    // Drops the registry's pointer; a paperdoll held elsewhere lives on, and its id can be
    // registered again.
    g_lua.bindSingletonMember("g_paperdolls", "remove", &PaperdollManager::remove, &g_paperdolls);
    g_lua.bindSingletonMember("g_paperdolls", "clear", &PaperdollManager::clear, &g_paperdolls);
}

void registerPaperdollLuaFunctions()
{
    using P = Paperdoll;
    g_lua.registerClass<P>();
    g_lua.bindMemberFunction<P>("clone", &P::clone);
    g_lua.bindMemberFunction<P>("getId", &P::getId);
    g_lua.bindMemberFunction<P>("getSpeed", &P::getSpeed);
    // Sets the flag in mounted and unmounted records alike; setOnTopByDir reaches one unmounted
    // record, setMountOnTopByDir one mounted record.
    g_lua.bindMemberFunction<P>("setOnTop", &P::setOnTop);
    g_lua.bindMemberFunction<P>("setSpeed", &P::setSpeed);
    g_lua.bindMemberFunction<P>("setOpacity", &P::setOpacity);
    g_lua.bindMemberFunction<P>("setOffset", &P::setOffset);
    g_lua.bindMemberFunction<P>("setDirOffset", &P::setDirOffset);
    g_lua.bindMemberFunction<P>("setOnTopByDir", &P::setOnTopByDir);
    g_lua.bindMemberFunction<P>("setShader", &P::setShader);
    g_lua.bindMemberFunction<P>("setSizeFactor", &P::setSizeFactor);
    g_lua.bindMemberFunction<P>("setPriority", &P::setPriority);
    g_lua.bindMemberFunction<P>("canDrawOnUI", &P::canDrawOnUI);
    g_lua.bindMemberFunction<P>("setCanDrawOnUI", &P::setCanDrawOnUI);
    g_lua.bindMemberFunction<P>("setOnlyAddon", &P::setOnlyAddon);
    // Replaces the whole mask, whereas setAddon and removeAddon touch just the bits given:
    // setAddons(1) and then setAddon(2) leave 3.
    g_lua.bindMemberFunction<P>("setAddons", &P::setAddons);
    g_lua.bindMemberFunction<P>("hasAddon", &P::hasAddon);
    g_lua.bindMemberFunction<P>("setAddon", &P::setAddon);
    g_lua.bindMemberFunction<P>("removeAddon", &P::removeAddon);
    g_lua.bindMemberFunction<P>("reset", &P::reset);
    g_lua.bindMemberFunction<P>("setColor", &P::setColor);
    g_lua.bindMemberFunction<P>("setHeadColor", &P::setHeadColor);
    g_lua.bindMemberFunction<P>("setBodyColor", &P::setBodyColor);
    g_lua.bindMemberFunction<P>("setLegsColor", &P::setLegsColor);
    g_lua.bindMemberFunction<P>("setFeetColor", &P::setFeetColor);
    g_lua.bindMemberFunction<P>("getHeadColor", &P::getHeadColor);
    g_lua.bindMemberFunction<P>("getBodyColor", &P::getBodyColor);
    g_lua.bindMemberFunction<P>("getLegsColor", &P::getLegsColor);
    g_lua.bindMemberFunction<P>("getFeetColor", &P::getFeetColor);
    // Copies the four colours at the time of the call; a later change of the outfit does not reach
    // the paperdoll.
    g_lua.bindMemberFunction<P>("setColorByOutfit", &P::setColorByOutfit);
    g_lua.bindMemberFunction<P>("setMountOffset", &P::setMountOffset);
    g_lua.bindMemberFunction<P>("setMountOnTopByDir", &P::setMountOnTopByDir);
    g_lua.bindMemberFunction<P>("setMountDirOffset", &P::setMountDirOffset);
    g_lua.bindMemberFunction<P>("setUseMountPattern", &P::setUseMountPattern);
    g_lua.bindMemberFunction<P>("setShowOnMount", &P::setShowOnMount);
}
