#pragma once

#include "framework/luaengine/luaobject.h"

#include <AL/efx-presets.h>
#include <cstdint>
#include <string>

struct ALCdevice_struct;

// One EFX reverb: an effect loaded with a named preset and attached to an auxiliary slot that sources send to.
// Without EFX (or when OpenAL gave no names) the effect stays empty: its calls reach no OpenAL entry point
// and the first of them says so once.
class SoundEffect : public LuaObject
{
public:
    explicit SoundEffect(ALCdevice_struct* device);
    ~SoundEffect() override;

    void setPreset(const std::string& name);
    void loadPreset(const EFXEAXREVERBPROPERTIES& preset);

    void setReverbDensity(float value);
    void setReverbDiffusion(float value);
    void setReverbGain(float value);
    void setReverbGainHF(float value);
    void setReverbGainLF(float value);
    void setReverbDecayTime(float value);
    void setReverbDecayHFRatio(float value);
    void setReverbDecayLFRatio(float value);
    void setReverbReflectionsGain(float value);
    void setReverbReflectionsDelay(float value);

    uint32_t getSlotId() const { return m_slotId; }
    uint32_t getEffectId() const { return m_effectId; }

private:
    // Whether the effect can talk to EFX; logs once when it cannot.
    bool usable();
    // Writes one reverb parameter; a zero parameter has no counterpart on the path in use and writes nothing.
    void setParameter(int eaxParameter, int standardParameter, float value);
    void attachToSlot();

    ALCdevice_struct* m_device;
    uint32_t m_slotId{0};
    uint32_t m_effectId{0};
    bool m_reportedUnusable{false};
};
