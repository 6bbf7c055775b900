/*
 * Makes StaticText a script class whose objects scripts create and fill with text, font and
 * colour; calls on an object go straight to its C++ methods.
 */
#include "client/game-objects/statictextlua.h"

#include "client/game-objects/statictext.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerStaticTextLuaFunctions()
{
    g_lua.registerClass<StaticText>();
    // The new object is already held by a shared pointer, which asStaticText needs.
    g_lua.bindStaticFunction<StaticText>("create", [] { return std::make_shared<StaticText>(); });
    g_lua.bindMemberFunction<StaticText>("addMessage", &StaticText::addMessage);
    g_lua.bindMemberFunction<StaticText>("setText", &StaticText::setText);
    g_lua.bindMemberFunction<StaticText>("setFont", &StaticText::setFont);
    g_lua.bindMemberFunction<StaticText>("setColor", &StaticText::setColor);
    g_lua.bindMemberFunction<StaticText>("getColor", &StaticText::getColor);
}
