/*
 * Binds the global sound manager's methods to the Lua table g_sounds, so that scripts call the C++
 * object itself. Each entry pairs a Lua name with a member pointer and the address of that one
 * object, so scripts and C++ code share its volumes, filters and audio switch.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundeffect.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"

// The game's sound catalog adds its functions to this table when the client registers its own.
void registerSoundManagerLuaFunctions()
{
    g_lua.registerSingleton("g_sounds");
    g_lua.bindSingletonMember("g_sounds", "preload", &SoundManager::preload, &g_sounds);
    // A member pointer carries no default arguments, so the zeros the header gives fadeTime, gain
    // and pitch do not travel with it.
    g_lua.bindSingletonMember("g_sounds", "play", &SoundManager::play, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "getChannel", &SoundManager::getChannel, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "setClientSoundVolume", &SoundManager::setClientSoundVolume, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "setMasterVolume", &SoundManager::setMasterVolume, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "setClientSoundFilter", &SoundManager::setClientSoundFilter, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "isClientSoundFilterEnabled", &SoundManager::isClientSoundFilterEnabled,
                              &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "stopAll", &SoundManager::stopAll, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "enableAudio", &SoundManager::enableAudio, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "disableAudio", &SoundManager::disableAudio, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "setAudioEnabled", &SoundManager::setAudioEnabled, &g_sounds);
    // Turning the audio switch on does not make this true by itself: the device and its context
    // must be open as well.
    g_lua.bindSingletonMember("g_sounds", "isAudioEnabled", &SoundManager::isAudioEnabled, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "setPosition", &SoundManager::setPosition, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "createSoundEffect", &SoundManager::createSoundEffect, &g_sounds);
    g_lua.bindSingletonMember("g_sounds", "isEaxEnabled", &SoundManager::isEaxEnabled, &g_sounds);
}
