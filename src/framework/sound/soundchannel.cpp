/*
 * Runs a looping, shuffled playlist on top of g_sounds, which creates the sources and polls
 * update. One source at a time is current, held until another play, a stop without fading,
 * disabling, or an update that finds it ended. Playing needs both the global audio switch and the
 * channel's own, and turning either off leaves the queue intact.
 */
#include "framework/sound/soundchannel.h"

#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"

#include <random>
#include <utility>

namespace {

uint32_t systemSeed() { return std::random_device{}(); }

SoundChannel::SeedSource g_seedSource = systemSeed;

} // namespace

void SoundChannel::setSeedSource(SeedSource source) { g_seedSource = source ? std::move(source) : systemSeed; }

bool SoundChannel::canPlay() const { return g_sounds.isAudioEnabled() && m_enabled; }

SoundSourcePtr SoundChannel::play(const std::string& name, float fadeTime, float gain, float pitch)
{
    if (!canPlay()) return nullptr;
    if (m_currentSource) m_currentSource->stop();
    // The caller's own 0 means "as it is"; the channel's gain then scales it, so a muted channel stays silent.
    const float ownGain = gain == 0 ? 1.0f : gain;
    m_currentSource = g_sounds.startSound(name, fadeTime, ownGain * m_gain, pitch == 0 ? 1.0f : pitch);
    return m_currentSource;
}

void SoundChannel::stop(float fadeTime)
{
    m_queue.clear();
    if (!m_currentSource) return;
    g_sounds.ensureContext();
    if (fadeTime > 0) {
        // The source is kept while it fades; update lets go of it once it no longer plays.
        m_currentSource->setFading(FadingOff, fadeTime);
    } else {
        m_currentSource->stop();
        m_currentSource.reset();
    }
}

void SoundChannel::enqueue(const std::string& name, float fadeTime, float gain, float pitch)
{
    m_queue.push_back({g_sounds.resolveSoundFile(name), fadeTime, gain == 0 ? 1.0f : gain, pitch});
    std::mt19937 generator(g_seedSource());
    // Fisher-Yates over the entire queue, old entries included: with three entries, slot 2 swaps
    // with one of 0 to 2, then slot 1 with one of 0 to 1.
    for (size_t i = m_queue.size(); i > 1; --i) {
        std::uniform_int_distribution<size_t> pick(0, i - 1);
        std::swap(m_queue[i - 1], m_queue[pick(generator)]);
    }
}

void SoundChannel::update()
{
    if (m_currentSource && !m_currentSource->isPlaying()) m_currentSource.reset();
    if (m_currentSource || m_queue.empty() || !canPlay()) return;
    // Moved to the back before playing, so the list repeats and an entry that fails to start does
    // not hold up the next one.
    const QueueEntry entry = m_queue.front();
    m_queue.pop_front();
    m_queue.push_back(entry);
    play(entry.name, entry.fadeTime, entry.gain, entry.pitch);
}

void SoundChannel::setEnabled(bool enabled)
{
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (enabled) {
        update();
        return;
    }
    if (m_currentSource) {
        m_currentSource->stop();
        m_currentSource.reset();
    }
}

void SoundChannel::setGain(float gain)
{
    if (m_currentSource) m_currentSource->setGain(gain);
    m_gain = gain;
}

std::deque<std::string> SoundChannel::getQueuedNames() const
{
    std::deque<std::string> names;
    for (const auto& entry : m_queue) names.push_back(entry.name);
    return names;
}
