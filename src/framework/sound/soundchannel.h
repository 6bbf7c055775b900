#pragma once

#include "framework/luaengine/luaobject.h"
#include "framework/sound/declarations.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// Plays one sound at a time from a playlist that repeats, so that a volume, an on/off switch and a fading stop
// apply to all of it: music, ambience and the game's effects each have one.
class SoundChannel : public LuaObject
{
public:
    // Seeds the playlist's shuffle; the system's random source unless a test gives its own.
    using SeedSource = std::function<uint32_t()>;
    static void setSeedSource(SeedSource source);

    explicit SoundChannel(int32_t id) : m_id(id) {}
    ~SoundChannel() override = default;

    SoundSourcePtr play(const std::string& name, float fadeTime = 0, float gain = 0, float pitch = 0);
    void stop(float fadeTime = 0);
    void enqueue(const std::string& name, float fadeTime = 0, float gain = 0, float pitch = 0);
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setGain(float gain);
    float getGain() const { return m_gain; }
    int32_t getId() const { return m_id; }

    // Drops a source that ended and starts the next playlist entry; the manager's poll calls it.
    void update();

    const SoundSourcePtr& getCurrentSource() const { return m_currentSource; }
    // The resolved file names of the playlist, front first.
    std::deque<std::string> getQueuedNames() const;

private:
    struct QueueEntry
    {
        std::string name;
        float fadeTime;
        float gain;
        float pitch;
    };

    bool canPlay() const;

    std::deque<QueueEntry> m_queue;
    SoundSourcePtr m_currentSource;
    bool m_enabled{true};
    int32_t m_id;
    float m_gain{1.0f};
};
