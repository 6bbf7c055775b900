#include "client/game-objects/containerlua.h"

#include "client/game-objects/container.h"
#include "client/game-objects/item.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts_containers.h"

void registerContainerLuaFunctions()
{
    g_lua.registerClass<Container>();
    g_lua.bindMemberFunction<Container>("getItems", &Container::getItems);
    g_lua.bindMemberFunction<Container>("getName", &Container::getName);
    g_lua.bindMemberFunction<Container>("getId", &Container::getId);
    g_lua.bindMemberFunction<Container>("isClosed", &Container::isClosed);
    g_lua.bindMemberFunction<Container>("getSize", &Container::getSize);
}
