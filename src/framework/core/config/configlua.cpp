/*
 * Makes configuration documents usable from Lua by registering the Config class with g_lua and
 * binding its key, node and save operations as methods. Loading and unloading are not bound here:
 * g_configs, which has its own bindings, does that and shares one object per file name.
 */
#include "framework/core/config/config.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

void registerConfigLuaFunctions()
{
    // Comes before the bindings below, which attach their methods to this class.
    g_lua.registerClass<Config>();
    g_lua.bindMemberFunction<Config>("save", &Config::save);
    g_lua.bindMemberFunction<Config>("setValue", &Config::setValue);
    g_lua.bindMemberFunction<Config>("setList", &Config::setList);
    g_lua.bindMemberFunction<Config>("getValue", &Config::getValue);
    g_lua.bindMemberFunction<Config>("getList", &Config::getList);
    g_lua.bindMemberFunction<Config>("exists", &Config::exists);
    g_lua.bindMemberFunction<Config>("remove", &Config::remove);
    g_lua.bindMemberFunction<Config>("setNode", &Config::setNode);
    g_lua.bindMemberFunction<Config>("getNode", &Config::getNode);
    g_lua.bindMemberFunction<Config>("getNodeSize", &Config::getNodeSize);
    g_lua.bindMemberFunction<Config>("getOrCreateNode", &Config::getOrCreateNode);
    g_lua.bindMemberFunction<Config>("mergeNode", &Config::mergeNode);
    g_lua.bindMemberFunction<Config>("getFileName", &Config::getFileName);
    g_lua.bindMemberFunction<Config>("clear", &Config::clear);
}
