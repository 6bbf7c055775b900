/*
 * Wraps one OpenAL source: creates it, attaches a shared buffer or an effect slot, and moves its
 * gain over time for fades. An id of 0 means OpenAL gave no source, and the public methods then
 * make no OpenAL call. setFading records the start and the target gain; repeated update calls work
 * out the current gain from the clock, and the end of a fade-out stops the source. The shared
 * pointers to buffer and effect keep both alive while the source refers to them.
 */
#include "framework/sound/soundsource.h"

#include "framework/core/logger.h"
#include "framework/sound/alerror.h"
#include "framework/sound/soundbuffer.h"
#include "framework/sound/soundeffect.h"
#include "framework/stdext/time.h"

#include <AL/al.h>
#include <AL/efx.h>

SoundSource::SoundSource()
{
    ALuint id = 0;
    alGenSources(1, &id);
    if (auto error = takeAlError()) {
        g_logger.error("Failed to create OpenAL source: {}", *error);
        return;
    }
    // Stored after the error check, so a failed creation leaves 0. It must be set before the
    // distance, whose setter ignores a source without an id.
    m_sourceId = id;
    setReferenceDistance(kReferenceDistance);
}

// The effect goes first, since removeEffect needs a source that still exists. Any derived part is
// already destroyed here, so this class's own versions are the ones to run.
SoundSource::~SoundSource()
{
    if (m_effectId != 0) SoundSource::removeEffect();
    if (m_sourceId != 0) {
        SoundSource::stop();
        alDeleteSources(1, &m_sourceId);
        takeAlError();
    }
}

float SoundSource::fadeClock() { return static_cast<float>(stdext::millis()) / 1000.0f; }

void SoundSource::play()
{
    if (m_sourceId == 0) return;
    alSourcePlay(m_sourceId);
    takeAlError();
}

void SoundSource::stopSource()
{
    alSourceStop(m_sourceId);
    takeAlError();
}

// Stops before detaching, because OpenAL refuses to change the buffer of a playing source. The
// buffer is released too, so playing it again takes another setBuffer.
void SoundSource::stop()
{
    if (m_sourceId == 0) return;
    stopSource();
    if (m_buffer) {
        alSourcei(m_sourceId, AL_BUFFER, 0);
        takeAlError();
        m_buffer.reset();
    }
}

bool SoundSource::isBuffering()
{
    if (m_sourceId == 0) return false;
    // Preset so that a failed query counts as still going. A source that was never played is in
    // AL_INITIAL, so it gives true as well.
    ALint state = AL_PLAYING;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    return state != AL_STOPPED;
}

void SoundSource::setLooping(bool looping)
{
    if (m_sourceId != 0) alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void SoundSource::setRelative(bool relative)
{
    if (m_sourceId != 0) alSourcei(m_sourceId, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void SoundSource::setReferenceDistance(float distance)
{
    if (m_sourceId != 0) alSourcef(m_sourceId, AL_REFERENCE_DISTANCE, distance);
}

float SoundSource::getReferenceDistance()
{
    float distance = 0;
    if (m_sourceId != 0) alGetSourcef(m_sourceId, AL_REFERENCE_DISTANCE, &distance);
    return distance;
}

void SoundSource::setGain(float gain)
{
    if (m_sourceId == 0) return;
    alSourcef(m_sourceId, AL_GAIN, gain);
    m_gain = gain;
}

void SoundSource::setPitch(float pitch)
{
    if (m_sourceId != 0) alSourcef(m_sourceId, AL_PITCH, pitch);
}

void SoundSource::setPosition(const Point& position)
{
    if (m_sourceId != 0) alSource3f(m_sourceId, AL_POSITION, float(position.x), float(position.y), 0);
}

void SoundSource::setVelocity(const Point& velocity)
{
    if (m_sourceId != 0) alSource3f(m_sourceId, AL_VELOCITY, float(velocity.x), float(velocity.y), 0);
}

void SoundSource::setRolloff(float rolloff)
{
    if (m_sourceId != 0) alSourcef(m_sourceId, AL_ROLLOFF_FACTOR, rolloff);
}

void SoundSource::setBuffer(const SoundBufferPtr& buffer)
{
    if (m_sourceId == 0 || !buffer) return;
    alSourcei(m_sourceId, AL_BUFFER, static_cast<ALint>(buffer->getBufferId()));
    takeAlError();
    m_buffer = buffer;
}

void SoundSource::setFading(FadeState state, float fadeTime)
{
    if (m_sourceId == 0) return;
    const float now = fadeClock();
    if (m_fading != NoFading && m_fadeTime > 0) {
        const float done = (now - m_fadeStartTime) / m_fadeTime;
        m_fadeStartTime = m_fading == FadingOn ? now - (1 - done) * fadeTime : now - done * fadeTime;
    } else {
        m_fadeStartTime = now;
    }
    // Must be read before setGain(0) below overwrites m_gain, or a fade-in would aim at silence.
    m_fadeGain = m_gain;
    m_fadeTime = fadeTime;
    m_fading = state;
    if (state == FadingOn) setGain(0);
}

void SoundSource::update()
{
    if (m_fading == NoFading) return;
    const float elapsed = fadeClock() - m_fadeStartTime;
    // With m_fadeGain 0.8 and a fade of 2 s, 0.5 s gives done = 0.25: a fade-in sets 0.2, a
    // fade-out 0.6. A fade time of 0 goes straight to the end without dividing.
    if (elapsed < m_fadeTime) {
        const float done = elapsed / m_fadeTime;
        setGain((m_fading == FadingOn ? done : 1 - done) * m_fadeGain);
        return;
    }
    // Both fades end exactly where they aimed: a fade-in at its target, a fade-out stopped at the gain it
    // began from.
    const FadeState ended = m_fading;
    m_fading = NoFading;
    setGain(m_fadeGain);
    // A virtual call, so a stream that has faded out also takes back its queued buffers.
    if (ended == FadingOff) stop();
}

void SoundSource::setEffect(const SoundEffectPtr& effect)
{
    if (!effect) {
        removeEffect();
        return;
    }
    if (m_sourceId == 0) return;
    m_effectId = effect->getEffectId();
    m_effect = effect;
    // Uses send 0, the same one removeEffect clears, with no filter in between.
    alSource3i(m_sourceId, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(effect->getSlotId()), 0, AL_FILTER_NULL);
    if (auto error = takeAlError()) g_logger.error("Failed to set effect on source: {}", *error);
}

void SoundSource::removeEffect()
{
    if (m_sourceId == 0 || m_effectId == 0) return;
    m_effectId = 0;
    m_effect.reset();
    alSource3i(m_sourceId, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    if (auto error = takeAlError()) g_logger.error("Failed to remove effect on source: {}", *error);
}
