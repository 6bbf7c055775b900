/*
 * Puts the catalogue's functions into the Lua table g_sounds, so scripts find them beside the
 * sound framework's own. Each call runs on the one global g_soundCatalog.
 */
#include "client/sound/soundcataloglua.h"

#include "client/sound/soundcatalog.h"
#include "framework/luaengine/luabinder.h"

void registerSoundCatalogLuaFunctions()
{
    // Scripts get the bool result, false when the catalogue itself could not be read; they must
    // call this before a play function has effect.
    g_lua.bindSingletonMember("g_sounds", "loadClientFiles", &SoundCatalog::loadClientFiles, &g_soundCatalog);
    g_lua.bindSingletonMember("g_sounds", "getAudioFileNameById", &SoundCatalog::getAudioFileNameById, &g_soundCatalog);
    g_lua.bindSingletonMember("g_sounds", "playSoundEffect", &SoundCatalog::playSoundEffect, &g_soundCatalog);
    g_lua.bindSingletonMember("g_sounds", "playAmbienceSound", &SoundCatalog::playAmbienceSound, &g_soundCatalog);
    g_lua.bindSingletonMember("g_sounds", "playMusic", &SoundCatalog::playMusic, &g_soundCatalog);
    g_lua.bindSingletonMember("g_sounds", "stopAmbienceSound", &SoundCatalog::stopAmbienceSound, &g_soundCatalog);
    g_lua.bindSingletonMember("g_sounds", "stopMusic", &SoundCatalog::stopMusic, &g_soundCatalog);
}
