/*
 * Lets Lua scripts choose a SoundEffect's reverb by preset name, the one method bound.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/sound/soundeffect.h"

void registerSoundEffectLuaFunctions()
{
    g_lua.registerClass<SoundEffect>();
    g_lua.bindMemberFunction<SoundEffect>("setPreset", &SoundEffect::setPreset);
}
