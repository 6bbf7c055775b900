/*
 * Forwards each call to the grouped sources in the order they were added. Nothing is remembered
 * here, so a source added later does not receive settings made before it joined.
 */
#include "framework/sound/combinedsoundsource.h"

#include <algorithm>

void CombinedSoundSource::play()
{
    forEach(&SoundSource::play);
}

void CombinedSoundSource::stop()
{
    forEach(&SoundSource::stop);
}

bool CombinedSoundSource::isBuffering()
{
    // One buffering source is enough; an empty group reports false.
    return std::any_of(m_sources.begin(), m_sources.end(), [](const auto& source) { return source->isBuffering(); });
}

bool CombinedSoundSource::isPlaying()
{
    // The group counts as playing until its last source has stopped, so sources of different
    // lengths end it with the longest. An empty group is not playing.
    return std::any_of(m_sources.begin(), m_sources.end(), [](const auto& source) { return source->isPlaying(); });
}

void CombinedSoundSource::setLooping(bool looping)
{
    forEach(&SoundSource::setLooping, looping);
}

void CombinedSoundSource::setRelative(bool relative)
{
    forEach(&SoundSource::setRelative, relative);
}

void CombinedSoundSource::setReferenceDistance(float distance)
{
    forEach(&SoundSource::setReferenceDistance, distance);
}

void CombinedSoundSource::setGain(float gain)
{
    // The value is passed on unchanged, not scaled by a source's earlier gain.
    forEach(&SoundSource::setGain, gain);
}

void CombinedSoundSource::setPitch(float pitch)
{
    forEach(&SoundSource::setPitch, pitch);
}

void CombinedSoundSource::setPosition(const Point& position)
{
    forEach(&SoundSource::setPosition, position);
}

void CombinedSoundSource::setVelocity(const Point& velocity)
{
    forEach(&SoundSource::setVelocity, velocity);
}

void CombinedSoundSource::setFading(FadeState state, float fadeTime)
{
    forEach(&SoundSource::setFading, state, fadeTime);
}

void CombinedSoundSource::setEffect(const SoundEffectPtr& effect)
{
    // The sources all receive the same effect object.
    forEach(&SoundSource::setEffect, effect);
}

void CombinedSoundSource::removeEffect()
{
    forEach(&SoundSource::removeEffect);
}

void CombinedSoundSource::update()
{
    forEach(&SoundSource::update);
}
