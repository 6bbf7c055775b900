#pragma once

#include "framework/geometry/point.h"
#include "framework/luaengine/luaobject.h"
#include "framework/sound/declarations.h"

#include <cstdint>
#include <string>

// One OpenAL source playing a shared, fully decoded buffer. It carries a fade that the sound manager's poll
// steps, and can send its output to an EFX effect slot. Every setter does nothing when OpenAL gave no source.
class SoundSource : public LuaObject
{
public:
    static constexpr float kReferenceDistance = 128.0f;

    SoundSource();
    // Adopts a source name that exists already; makes no OpenAL call.
    explicit SoundSource(uint32_t sourceId) : m_sourceId(sourceId) {}
    ~SoundSource() override;

    virtual void play();
    virtual void stop();
    // The OpenAL source has not stopped.
    virtual bool isBuffering();
    virtual bool isPlaying() { return isBuffering(); }
    virtual void setLooping(bool looping);
    virtual void setRelative(bool relative);
    virtual void setReferenceDistance(float distance);
    virtual void setGain(float gain);
    virtual void setPitch(float pitch);
    virtual void setPosition(const Point& position);
    virtual void setVelocity(const Point& velocity);
    virtual void setRolloff(float rolloff);
    virtual void setFading(FadeState state, float fadeTime);
    // A null effect removes the one attached.
    virtual void setEffect(const SoundEffectPtr& effect);
    virtual void removeEffect();
    // One fade step; the manager's poll calls it.
    virtual void update();

    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    float getReferenceDistance();
    void setBuffer(const SoundBufferPtr& buffer);

    uint32_t getSourceId() const { return m_sourceId; }
    float getGain() const { return m_gain; }
    FadeState getFading() const { return m_fading; }
    uint32_t getEffectId() const { return m_effectId; }

protected:
    // Seconds on the monotonic clock that times fades.
    static float fadeClock();
    void stopSource();

    float m_fadeStartTime{0};
    float m_fadeTime{0};
    float m_fadeGain{0};
    float m_gain{1.0f};
    uint32_t m_effectId{0};
    FadeState m_fading{NoFading};
    uint32_t m_sourceId{0};
    std::string m_name;
    SoundBufferPtr m_buffer;
    SoundEffectPtr m_effect;
};
