/*
 * Owns the audio device, its context, the playing sources, the preloaded buffers and the channels.
 * A sound starts in startSound, from a preloaded buffer if there is one and otherwise as a stream
 * whose file a pool task loads. The tasks capture only the path and make no OpenAL calls; poll
 * collects their results, updates the sources, drops the ended ones and lets the channels go on.
 * Buffers and pending preloads are keyed by the path resolveSoundFile returns, so different
 * spellings of one file share an entry.
 */
#include "framework/sound/soundmanager.h"

#include "framework/app/threadpool.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/sound/soundbuffer.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundeffect.h"
#include "framework/sound/soundfile.h"
#include "framework/sound/streamsoundsource.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <chrono>

SoundManager g_sounds;

void SoundManager::init()
{
    m_device = alcOpenDevice(nullptr);
    if (!m_device) {
        g_logger.error("unable to open audio device");
        return;
    }
    m_context = alcCreateContext(m_device, nullptr);
    if (!m_context) {
        g_logger.error("unable to create audio context: {}", alcGetString(m_device, alcGetError(m_device)));
        // Nothing can play without a context: the device goes back at once.
        alcCloseDevice(m_device);
        m_device = nullptr;
        return;
    }
    if (!alcMakeContextCurrent(m_context))
        g_logger.error("unable to make context current: {}", alcGetString(m_device, alcGetError(m_device)));
}

// Waits for the running tasks, then releases everything that holds OpenAL names while the context
// still exists. Also works after a failed init, as null handles are skipped.
void SoundManager::terminate()
{
    ensureContext();
    for (auto& [source, file] : m_streamFiles)
        if (file.valid()) file.wait();
    m_streamFiles.clear();
    for (auto& [path, sound] : m_pendingPreloads)
        if (sound.valid()) sound.wait();
    m_pendingPreloads.clear();
    m_sources.clear();
    m_buffers.clear();
    m_channels.clear();
    m_audioEnabled = false;
    // A device opened later polls from its own start.
    m_lastPoll = 0;

    // A context must not be current when it is destroyed, and the device can close only after its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    if (m_context) alcDestroyContext(m_context);
    m_context = nullptr;
    if (m_device) alcCloseDevice(m_device);
    m_device = nullptr;
}

void SoundManager::ensureContext()
{
    if (m_context) alcMakeContextCurrent(m_context);
}

// Each name is looked up once and the answer kept, even across terminate, so a file that appears
// later under a better match is not noticed.
std::string SoundManager::resolveSoundFile(const std::string& name)
{
    if (const auto it = m_resolvedNames.find(name); it != m_resolvedNames.end()) return it->second;
    std::string path = g_resources.resolvePath(g_resources.guessFilePath(name, "ogg"));
    m_resolvedNames.emplace(name, path);
    return path;
}

// Null means OpenAL gave no source or something threw. A stream source is returned before its file
// is loaded, so a missing or damaged file shows up later, in poll, and not as null here.
SoundSourcePtr SoundManager::createSoundSource(const std::string& path)
{
    try {
        if (const auto it = m_buffers.find(path); it != m_buffers.end()) {
            auto source = std::make_shared<SoundSource>();
            if (source->getSourceId() == 0) return nullptr;
            source->setBuffer(it->second);
            return source;
        }
        auto source = std::make_shared<StreamSoundSource>();
        if (source->getSourceId() == 0) return nullptr;
        // The map holds a reference to the source, which keeps it alive until poll can hand the
        // file over. The path is captured by value because the task outlives this call.
        m_streamFiles.emplace(source, g_asyncPool.submit([path]() -> SoundFilePtr {
            try {
                return SoundFile::loadSoundFile(path);
            } catch (const std::exception& e) {
                g_logger.error("{}", e.what());
                return nullptr;
            }
        }));
        return source;
    } catch (const std::exception& e) {
        g_logger.error("failed to load sound source: '{}'", e.what());
        return nullptr;
    }
}

bool SoundManager::isChannelSource(const SoundSourcePtr& source) const
{
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [&](const auto& entry) { return entry.second->getCurrentSource() == source; });
}

// The oldest effect makes room; the music and ambience that channels play go only when nothing else can.
void SoundManager::makeRoomForOneSource()
{
    // Leaves at least one place free before a new source is generated. New sources are added at
    // the end, so the first match is the oldest.
    while (m_sources.size() >= kMaxSources) {
        auto victim = std::find_if(m_sources.begin(), m_sources.end(),
                                   [this](const SoundSourcePtr& source) { return !isChannelSource(source); });
        if (victim == m_sources.end()) victim = m_sources.begin();
        (*victim)->stop();
        m_sources.erase(victim);
    }
}

// Here 0 stands for the normal gain or pitch; startSound takes its values literally, so that a
// channel's gain of 0 stays silent.
SoundSourcePtr SoundManager::play(const std::string& name, float fadeTime, float gain, float pitch)
{
    return startSound(name, fadeTime, gain == 0 ? 1.0f : gain, pitch == 0 ? 1.0f : pitch);
}

SoundSourcePtr SoundManager::startSound(const std::string& name, float fadeTime, float gain, float pitch)
{
    if (!m_audioEnabled) return nullptr;
    ensureContext();
    makeRoomForOneSource();

    const std::string path = resolveSoundFile(name);
    SoundSourcePtr source = createSoundSource(path);
    if (!source) {
        g_logger.error("unable to play '{}'", path);
        return nullptr;
    }
    source->setName(path);
    source->setRelative(true);
    source->setGain(gain);
    source->setPitch(pitch);
    if (fadeTime > 0) source->setFading(FadingOn, fadeTime);
    // For a stream this comes before the file has arrived. The source must report itself as
    // playing from here on, since poll drops any that does not.
    source->play();
    m_sources.push_back(source);
    return source;
}

// Decodes on the calling thread and lets the exceptions of loadSoundFile through to the caller. A
// file above kMaxPreloadSize is passed over without a message and is streamed when played.
void SoundManager::preload(const std::string& name)
{
    const std::string path = resolveSoundFile(name);
    if (m_buffers.contains(path)) return;
    ensureContext();
    SoundFilePtr file = SoundFile::loadSoundFile(path);
    if (!file || file->getSize() > kMaxPreloadSize) return;
    auto buffer = std::make_shared<SoundBuffer>();
    if (buffer->fillBuffer(file)) m_buffers.emplace(path, buffer);
}

// The task only decodes; takeDecodedPreloads makes the OpenAL buffer later. Until then a play of
// the same file streams it. An empty DecodedSound stands for failure, excess size or an unusable
// format.
void SoundManager::preloadInBackground(const std::string& name)
{
    const std::string path = resolveSoundFile(name);
    if (m_buffers.contains(path) || m_pendingPreloads.contains(path)) return;
    m_pendingPreloads.emplace(path, g_asyncPool.submit([path]() -> DecodedSound {
        try {
            const SoundFilePtr file = SoundFile::loadSoundFile(path);
            if (!file || file->getSize() > kMaxPreloadSize || file->getSampleFormat() == SoundFile::kNoFormat) return {};
            DecodedSound sound{file->getSampleFormat(), file->getRate(), std::vector<char>(size_t(file->getSize()), 0)};
            if (file->read(sound.samples.data(), file->getSize()) == 0) return {};
            return sound;
        } catch (const std::exception& e) {
            g_logger.error("{}", e.what());
            return {};
        }
    }));
}

void SoundManager::takeDecodedPreloads()
{
    for (auto it = m_pendingPreloads.begin(); it != m_pendingPreloads.end();) {
        // A wait of zero seconds only asks whether the result is there, so polling does not block
        // on a slow file.
        if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        const DecodedSound sound = it->second.get();
        if (!sound.samples.empty()) {
            auto buffer = std::make_shared<SoundBuffer>();
            // If preload stored the same path in the meantime, emplace keeps that buffer and this
            // one is released.
            if (buffer->fillBuffer(sound.format, sound.samples.data(), int32_t(sound.samples.size()), sound.rate))
                m_buffers.emplace(it->first, buffer);
        }
        // The iterator steps on before its entry is erased, as erasing invalidates it.
        m_pendingPreloads.erase(it++);
    }
}

// The order matters: files reach their sources before those are updated, and ended sources are
// gone before the channels look for their next entry.
void SoundManager::poll()
{
    const int64_t now = g_clock.millis();
    if (now - m_lastPoll < kPollInterval) return;
    m_lastPoll = now;
    ensureContext();

    for (auto it = m_streamFiles.begin(); it != m_streamFiles.end();) {
        auto& future = it->second;
        if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        SoundFilePtr file;
        try {
            file = future.get();
        } catch (const std::exception& e) {
            g_logger.error("{}", e.what());
        }
        // Without a file the source is stopped, so the loop over m_sources below can drop it.
        if (file)
            it->first->setSoundFile(file);
        else
            it->first->stop();
        m_streamFiles.erase(it++);
    }
    takeDecodedPreloads();

    for (auto it = m_sources.begin(); it != m_sources.end();) {
        const SoundSourcePtr source = *it;
        source->update();
        if (source->isPlaying()) {
            ++it;
            continue;
        }
        it = m_sources.erase(it);
        ++m_droppedSources;
    }

    // Kept out of the loop above because a channel may start a sound, which adds to m_sources and
    // can erase from it.
    for (const auto& [id, channel] : m_channels) channel->update();

    if (m_context) alcProcessContext(m_context);

    // Scripts may still hold sources that play returned to them; collecting Lua's garbage releases
    // those no longer referenced, and their OpenAL names with them.
    if (m_droppedSources > kDropsBeforeCollect) {
        m_droppedSources = 0;
        g_lua.collectGarbage();
    }
}

// Switching off stops the sources but leaves the playlists, so channels that are enabled resume at
// a poll after audio is switched on again.
void SoundManager::setAudioEnabled(bool enabled)
{
    if (m_audioEnabled == enabled) return;
    m_audioEnabled = enabled;
    if (enabled) return;
    ensureContext();
    for (const auto& source : m_sources) source->stop();
}

// Creates the channel on first use, so the result is never null.
SoundChannelPtr SoundManager::getChannel(int32_t id)
{
    ensureContext();
    auto& channel = m_channels[id];
    if (!channel) channel = std::make_shared<SoundChannel>(id);
    return channel;
}

void SoundManager::setClientSoundVolume(int32_t channelId, float volume)
{
    getChannel(channelId)->setGain(std::clamp(volume, 0.0f, 1.0f));
}

void SoundManager::setMasterVolume(float volume)
{
    ensureContext();
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

// A name without an entry counts as enabled; only a stored false turns it off.
bool SoundManager::isClientSoundFilterEnabled(const std::string& name) const
{
    const auto it = m_clientSoundFilter.find(name);
    return it == m_clientSoundFilter.end() || it->second;
}

void SoundManager::stopAll()
{
    ensureContext();
    for (auto& [source, file] : m_streamFiles)
        if (file.valid() && file.wait_for(std::chrono::seconds(0)) == std::future_status::ready) file = {};
    // With the futures gone, poll can no longer hand a file to a source stopped here.
    m_streamFiles.clear();
    for (const auto& source : m_sources) source->stop();
    m_sources.clear();
    // This also empties the playlists; otherwise the next poll would start their next entries.
    for (const auto& [id, channel] : m_channels) channel->stop(0);
}

void SoundManager::setPosition(const Point& position)
{
    alListener3f(AL_POSITION, float(position.x), float(position.y), 0);
}

SoundEffectPtr SoundManager::createSoundEffect() { return std::make_shared<SoundEffect>(m_device); }

// OpenAL answers 0 for an enum name it does not know, so EAX needs both the setting and support
// from the library.
bool SoundManager::isEaxEnabled() const { return m_eaxAllowed && alGetEnumValue("AL_EFFECT_EAXREVERB") != 0; }
