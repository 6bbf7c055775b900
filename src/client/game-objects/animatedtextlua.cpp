/*
 * Registers AnimatedText as a script class, then binds three getters to it; its setters, merge and
 * placement are not bound here.
 */
#include "client/game-objects/animatedtextlua.h"

#include "client/game-objects/animatedtext.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"

void registerAnimatedTextLuaFunctions()
{
    g_lua.registerClass<AnimatedText>();
    g_lua.bindMemberFunction<AnimatedText>("getText", &AnimatedText::getText);
    g_lua.bindMemberFunction<AnimatedText>("getOffset", &AnimatedText::getOffset);
    g_lua.bindMemberFunction<AnimatedText>("getColor", &AnimatedText::getColor);
}
