/*
 * Exposes SoundChannel to Lua scripts by binding its playback, volume and on/off methods under
 * their C++ names.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundsource.h"

void registerSoundChannelLuaFunctions()
{
    g_lua.registerClass<SoundChannel>();
    // A member pointer carries no default arguments, so the zero defaults that the header gives
    // fadeTime, gain and pitch are not part of what is bound here.
    g_lua.bindMemberFunction<SoundChannel>("play", &SoundChannel::play);
    g_lua.bindMemberFunction<SoundChannel>("stop", &SoundChannel::stop);
    g_lua.bindMemberFunction<SoundChannel>("enqueue", &SoundChannel::enqueue);
    g_lua.bindMemberFunction<SoundChannel>("enable", &SoundChannel::enable);
    g_lua.bindMemberFunction<SoundChannel>("disable", &SoundChannel::disable);
    g_lua.bindMemberFunction<SoundChannel>("setGain", &SoundChannel::setGain);
    g_lua.bindMemberFunction<SoundChannel>("getGain", &SoundChannel::getGain);
    g_lua.bindMemberFunction<SoundChannel>("setEnabled", &SoundChannel::setEnabled);
    g_lua.bindMemberFunction<SoundChannel>("isEnabled", &SoundChannel::isEnabled);
    g_lua.bindMemberFunction<SoundChannel>("getId", &SoundChannel::getId);
}
