#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/sound/soundmanager.h"

void registerSoundManagerLuaFunctions()
{
    g_lua.registerSingleton("g_sounds");
    g_lua.bindSingletonMember("g_sounds", "isAudioEnabled", &SoundManager::isAudioEnabled, &g_sounds);
}
