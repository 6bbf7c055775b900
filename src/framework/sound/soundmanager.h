#pragma once

#include "framework/geometry/point.h"
#include "framework/sound/declarations.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

// The types behind OpenAL's ALCdevice and ALCcontext, so that this header needs no OpenAL one.
struct ALCdevice_struct;
struct ALCcontext_struct;

// Sound and music (`g_sounds`): opens the audio device, turns sound names into sources, keeps every source it
// started until it ends, and steps fades, streams and channels at most every 100 ms. Preloaded short sounds
// play from shared buffers; everything else streams from its file, which a worker of the pool loads while
// the caller goes on. The game's sound catalog (client) plays through it.
class SoundManager
{
public:
    static constexpr int64_t kPollInterval = 100;
    static constexpr size_t kMaxSources = 16;
    static constexpr int kDropsBeforeCollect = 25;
    static constexpr int32_t kMaxPreloadSize = 2'000'000;

    // Main thread, at the application's start and end.
    void init();
    void terminate();
    // Logic thread, at every logic iteration.
    void poll();
    void ensureContext();

    void preload(const std::string& name);
    // As preload, with the decoding on the pool: the buffer is made at the poll that sees the file decoded, and
    // until then the sound streams. The logic thread never waits for a whole file.
    void preloadInBackground(const std::string& name);
    // Nil when audio is off or no source could be made; a gain or pitch of exactly 0 means 1.
    SoundSourcePtr play(const std::string& name, float fadeTime = 0, float gain = 0, float pitch = 0);
    // As play, with the gain and pitch taken as they are: a channel's or the effects' scaled gain of 0 is silence.
    SoundSourcePtr startSound(const std::string& name, float fadeTime, float gain, float pitch);
    SoundChannelPtr getChannel(int32_t id);
    void setClientSoundVolume(int32_t channelId, float volume);
    void setMasterVolume(float volume);
    void setClientSoundFilter(const std::string& name, bool enabled) { m_clientSoundFilter[name] = enabled; }
    bool isClientSoundFilterEnabled(const std::string& name) const;
    void stopAll();
    void enableAudio() { setAudioEnabled(true); }
    void disableAudio() { setAudioEnabled(false); }
    void setAudioEnabled(bool enabled);
    bool isAudioEnabled() const { return m_device && m_context && m_audioEnabled; }
    // Whether a device and its context are open, whatever the audio switch says.
    bool hasContext() const { return m_device && m_context; }
    void setPosition(const Point& position);
    SoundEffectPtr createSoundEffect();
    bool isEaxEnabled() const;
    // OpenAL Soft always offers the EAX reverb; this lets a caller take the standard reverb's path instead.
    void setEaxAllowed(bool allowed) { m_eaxAllowed = allowed; }

    std::string resolveSoundFile(const std::string& name);

    // What the poll looks after, for the tests and the benchmarks.
    const std::deque<SoundSourcePtr>& getSources() const { return m_sources; }
    size_t pendingStreamCount() const { return m_streamFiles.size(); }
    bool isPreloaded(const std::string& name) { return m_buffers.contains(resolveSoundFile(name)); }
    size_t pendingPreloadCount() const { return m_pendingPreloads.size(); }

private:
    // A whole file decoded on the pool, ready for its buffer.
    struct DecodedSound
    {
        int format{0};
        int32_t rate{0};
        std::vector<char> samples;
    };

    // A source for a path resolveSoundFile gave.
    SoundSourcePtr createSoundSource(const std::string& path);
    void takeDecodedPreloads();
    bool isChannelSource(const SoundSourcePtr& source) const;
    void makeRoomForOneSource();

    ALCdevice_struct* m_device{nullptr};
    ALCcontext_struct* m_context{nullptr};
    absl::flat_hash_map<StreamSoundSourcePtr, std::future<SoundFilePtr>> m_streamFiles;
    absl::flat_hash_map<std::string, SoundBufferPtr> m_buffers;
    absl::flat_hash_map<std::string, std::future<DecodedSound>> m_pendingPreloads;
    absl::flat_hash_map<std::string, std::string> m_resolvedNames;
    absl::flat_hash_map<int32_t, SoundChannelPtr> m_channels;
    absl::flat_hash_map<std::string, bool> m_clientSoundFilter;
    std::deque<SoundSourcePtr> m_sources;
    bool m_audioEnabled{true};
    bool m_eaxAllowed{true};
    int64_t m_lastPoll{0};
    uint8_t m_droppedSources{0};
};

extern SoundManager g_sounds;
