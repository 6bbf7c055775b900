#pragma once

#include "framework/sound/soundsource.h"

#include <vector>

// A group of sources driven as one; it has no OpenAL source of its own.
class CombinedSoundSource : public SoundSource
{
public:
    CombinedSoundSource() : SoundSource(0u) {}

    void addSource(const SoundSourcePtr& source) { m_sources.push_back(source); }
    const std::vector<SoundSourcePtr>& getSources() const { return m_sources; }

    void play() override;
    void stop() override;
    bool isBuffering() override;
    bool isPlaying() override;
    void setLooping(bool looping) override;
    void setRelative(bool relative) override;
    void setReferenceDistance(float distance) override;
    void setGain(float gain) override;
    void setPitch(float pitch) override;
    void setPosition(const Point& position) override;
    void setVelocity(const Point& velocity) override;
    void setFading(FadeState state, float fadeTime) override;
    void setEffect(const SoundEffectPtr& effect) override;
    void removeEffect() override;
    void update() override;

private:
    // Calls a member on every source of the group, through its virtual slot.
    template <typename... Params, typename... Args> void forEach(void (SoundSource::*member)(Params...), Args&&... args)
    {
        for (const auto& source : m_sources) ((*source).*member)(args...);
    }

    std::vector<SoundSourcePtr> m_sources;
};
