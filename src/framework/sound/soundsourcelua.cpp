/*
 * Makes sound sources usable from Lua: scripts can create a plain source and control its playback,
 * gain, position, fading and effect. The member pointers name the base class, but those to virtual
 * methods run the override of the object at hand, so one binding also serves streams.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/sound/combinedsoundsource.h"
#include "framework/sound/soundeffect.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/streamsoundsource.h"

void registerSoundSourceLuaFunctions()
{
    g_lua.registerClass<SoundSource>();
    // The constructor asks OpenAL for a source at once. If that fails, the script still gets an
    // object, whose setters do nothing.
    g_lua.bindStaticFunction<SoundSource>("create", [] { return std::make_shared<SoundSource>(); });
    g_lua.bindMemberFunction<SoundSource>("setName", &SoundSource::setName);
    g_lua.bindMemberFunction<SoundSource>("play", &SoundSource::play);
    g_lua.bindMemberFunction<SoundSource>("stop", &SoundSource::stop);
    // For a stream this is true from play() until stop(), even while its file is still awaited.
    g_lua.bindMemberFunction<SoundSource>("isPlaying", &SoundSource::isPlaying);
    g_lua.bindMemberFunction<SoundSource>("setGain", &SoundSource::setGain);
    g_lua.bindMemberFunction<SoundSource>("setPosition", &SoundSource::setPosition);
    g_lua.bindMemberFunction<SoundSource>("setVelocity", &SoundSource::setVelocity);
    g_lua.bindMemberFunction<SoundSource>("setFading", &SoundSource::setFading);
    g_lua.bindMemberFunction<SoundSource>("setLooping", &SoundSource::setLooping);
    g_lua.bindMemberFunction<SoundSource>("setRelative", &SoundSource::setRelative);
    g_lua.bindMemberFunction<SoundSource>("setReferenceDistance", &SoundSource::setReferenceDistance);
    g_lua.bindMemberFunction<SoundSource>("setEffect", &SoundSource::setEffect);
    g_lua.bindMemberFunction<SoundSource>("removeEffect", &SoundSource::removeEffect);

    g_lua.registerClass<CombinedSoundSource, SoundSource>();
    g_lua.registerClass<StreamSoundSource, SoundSource>();
}
