/*
 * Gives the scripts read access to a container's contents, identity, paging and lock state. None
 * of the bound methods changes the container; the ones that do, such as onAddItem, are not bound
 * here, so scripts react to its events and then query it.
 */
#include "client/game-objects/containerlua.h"

#include "client/game-objects/container.h"
#include "client/game-objects/item.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts_containers.h"

void registerContainerLuaFunctions()
{
    g_lua.registerClass<Container>();
    // Takes an index within the page, not a slot: with a first index of 20, index 0 is slot 20.
    g_lua.bindMemberFunction<Container>("getItem", &Container::getItem);
    g_lua.bindMemberFunction<Container>("getItems", &Container::getItems);
    g_lua.bindMemberFunction<Container>("getItemsCount", &Container::getItemsCount);
    // Container 3 and slot 5 give {0xFFFF, 0x43, 5}. The slot is cut to eight bits.
    g_lua.bindMemberFunction<Container>("getSlotPosition", &Container::getSlotPosition);
    g_lua.bindMemberFunction<Container>("getName", &Container::getName);
    g_lua.bindMemberFunction<Container>("getId", &Container::getId);
    g_lua.bindMemberFunction<Container>("getCapacity", &Container::getCapacity);
    g_lua.bindMemberFunction<Container>("getContainerItem", &Container::getContainerItem);
    g_lua.bindMemberFunction<Container>("hasParent", &Container::hasParent);
    g_lua.bindMemberFunction<Container>("isClosed", &Container::isClosed);
    g_lua.bindMemberFunction<Container>("isUnlocked", &Container::isUnlocked);
    g_lua.bindMemberFunction<Container>("hasPages", &Container::hasPages);
    g_lua.bindMemberFunction<Container>("getSize", &Container::getSize);
    g_lua.bindMemberFunction<Container>("getFirstIndex", &Container::getFirstIndex);
}
