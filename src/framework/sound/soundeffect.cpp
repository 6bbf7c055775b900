/*
 * Drives one EFX reverb through the process-wide table of entry points. The constructor reserves
 * an effect and a slot, loadPreset fills the effect and attaches it to the slot, and the single
 * setters change one value through setParameter. EFX copies an effect into a slot at the moment of
 * attachment, so a changed effect is not heard until it is attached again. Both writing paths ask
 * usable first and choose between EAX and standard reverb by g_sounds.isEaxEnabled.
 */
#include "framework/sound/soundeffect.h"

#include "framework/core/logger.h"
#include "framework/sound/alerror.h"
#include "framework/sound/efxfunctions.h"
#include "framework/sound/reverbpresets.h"
#include "framework/sound/soundmanager.h"

#include <AL/alc.h>
#include <iostream>

// Ends with both names or with neither: each early return leaves m_effectId and m_slotId at 0,
// which usable and the destructor take as nothing to work with.
SoundEffect::SoundEffect(ALCdevice_struct* device) : m_device(device)
{
    loadEfxFunctions();
    if (!alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
        g_logger.error("unable to locate OpenAl EFX extension");
        takeAlError();
        return;
    }
    const EfxFunctions& f = efx();
    // The extension can be reported while single names fail to resolve, so the two pointers called
    // next are checked on their own.
    if (!f.alGenEffects || !f.alGenAuxiliaryEffectSlots) {
        g_logger.error("unable to load OpenAl EFX extension");
        return;
    }
    ALuint effect = 0, slot = 0;
    f.alGenEffects(1, &effect);
    f.alGenAuxiliaryEffectSlots(1, &slot);
    // One check serves both calls, because OpenAL keeps an error until it is read; the names still
    // at 0 tell which call failed.
    if (takeAlError()) {
        g_logger.error("Failed to generate effects or slots");
        // Whichever of the two was made goes back: the effect keeps no half of a pair.
        if (effect && f.alDeleteEffects) f.alDeleteEffects(1, &effect);
        if (slot && f.alDeleteAuxiliaryEffectSlots) f.alDeleteAuxiliaryEffectSlots(1, &slot);
        takeAlError();
        return;
    }
    m_effectId = effect;
    m_slotId = slot;
}

// Needs the context that made the names to be current. OpenAL refuses to delete a slot that a
// source still sends to, and that refusal is logged here.
SoundEffect::~SoundEffect()
{
    const EfxFunctions& f = efx();
    if (m_effectId != 0 && f.alDeleteEffects) {
        f.alDeleteEffects(1, &m_effectId);
        if (auto error = takeAlError()) g_logger.error("error while deleting sound effect: {}", *error);
    }
    if (m_slotId != 0 && f.alDeleteAuxiliaryEffectSlots) {
        f.alDeleteAuxiliaryEffectSlots(1, &m_slotId);
        if (auto error = takeAlError()) g_logger.error("error while deleting sound aux effect slot: {}", *error);
    }
}

// Covers the names and the four entry points the setters call, so code behind this check may use
// them without testing each pointer. The flag limits the message to one per effect, however often
// a setter is called.
bool SoundEffect::usable()
{
    const EfxFunctions& f = efx();
    if (m_effectId != 0 && m_slotId != 0 && f.alEffecti && f.alEffectf && f.alEffectfv && f.alAuxiliaryEffectSloti)
        return true;
    if (!m_reportedUnusable) {
        m_reportedUnusable = true;
        g_logger.error("sound effect has no OpenAL EFX effect: reverb settings are ignored");
    }
    return false;
}

// An unknown name is logged and leaves the effect and its slot as they were.
void SoundEffect::setPreset(const std::string& name)
{
    const auto& presets = reverbPresets();
    const auto it = presets.find(name);
    if (it == presets.end()) {
        g_logger.error("Failed to find preset: {}", name);
        return;
    }
    loadPreset(it->second);
}

// Replaces the whole reverb, so values set earlier through the single setters are lost. Errors are
// not read after each write: OpenAL holds the first one, and the check at the end reports it under
// the slot message.
void SoundEffect::loadPreset(const EFXEAXREVERBPROPERTIES& p)
{
    if (!usable()) return;
    const EfxFunctions& f = efx();
    const ALuint id = m_effectId;
    if (g_sounds.isEaxEnabled()) {
        std::cout << "Using EAX Reverb!" << std::endl;
        // The type goes first: it decides how the parameter numbers that follow are understood,
        // and setting it puts the parameters back to their defaults.
        f.alEffecti(id, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
        f.alEffectf(id, AL_EAXREVERB_DENSITY, p.flDensity);
        f.alEffectf(id, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
        f.alEffectf(id, AL_EAXREVERB_GAIN, p.flGain);
        f.alEffectf(id, AL_EAXREVERB_GAINHF, p.flGainHF);
        f.alEffectf(id, AL_EAXREVERB_GAINLF, p.flGainLF);
        f.alEffectf(id, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
        f.alEffectf(id, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        f.alEffectf(id, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
        f.alEffectf(id, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        f.alEffectf(id, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        f.alEffectfv(id, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
        f.alEffectf(id, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        f.alEffectf(id, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        f.alEffectfv(id, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
        f.alEffectf(id, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
        f.alEffectf(id, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
        f.alEffectf(id, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
        f.alEffectf(id, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
        f.alEffectf(id, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        f.alEffectf(id, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
        f.alEffectf(id, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
        f.alEffectf(id, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        f.alEffecti(id, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    } else {
        std::cout << "Using Standard Reverb!" << std::endl;
        // Standard reverb has no low-frequency gain or decay ratio, panning, echo, modulation or
        // reference frequencies, so those preset fields are left out on this path.
        f.alEffecti(id, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        f.alEffectf(id, AL_REVERB_DENSITY, p.flDensity);
        f.alEffectf(id, AL_REVERB_DIFFUSION, p.flDiffusion);
        f.alEffectf(id, AL_REVERB_GAIN, p.flGain);
        f.alEffectf(id, AL_REVERB_GAINHF, p.flGainHF);
        f.alEffectf(id, AL_REVERB_DECAY_TIME, p.flDecayTime);
        f.alEffectf(id, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        f.alEffectf(id, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        f.alEffectf(id, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        f.alEffectf(id, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        f.alEffectf(id, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        f.alEffectf(id, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        f.alEffectf(id, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        f.alEffecti(id, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    }
    f.alAuxiliaryEffectSloti(m_slotId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effectId));
    if (auto error = takeAlError()) g_logger.error("Failed to set effect slot: {}", *error);
}

// Does no checks of its own: the caller must have had true from usable, or the pointer may be
// null.
void SoundEffect::attachToSlot()
{
    efx().alAuxiliaryEffectSloti(m_slotId, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effectId));
}

// The two numberings diverge, so the constant has to match the type loadPreset gave the effect: 5
// is GAINLF for EAX reverb but DECAY_TIME for standard reverb. Zero is free to mean "no
// counterpart" because both numberings start at 1. A fresh effect has the null type, so a preset
// comes before the single setters.
void SoundEffect::setParameter(int eaxParameter, int standardParameter, float value)
{
    if (!usable()) return;
    const int parameter = g_sounds.isEaxEnabled() ? eaxParameter : standardParameter;
    if (parameter == 0) return;
    efx().alEffectf(m_effectId, parameter, value);
    // The EAX-only parameters reach the slot with its next attachment, as the others do at once.
    if (standardParameter != 0) attachToSlot();
}

void SoundEffect::setReverbDensity(float v) { setParameter(AL_EAXREVERB_DENSITY, AL_REVERB_DENSITY, v); }
void SoundEffect::setReverbDiffusion(float v) { setParameter(AL_EAXREVERB_DIFFUSION, AL_REVERB_DIFFUSION, v); }
void SoundEffect::setReverbGain(float v) { setParameter(AL_EAXREVERB_GAIN, AL_REVERB_GAIN, v); }
void SoundEffect::setReverbGainHF(float v) { setParameter(AL_EAXREVERB_GAINHF, AL_REVERB_GAINHF, v); }
// With standard reverb the 0 makes setParameter return before any write, so the call has no effect
// there.
void SoundEffect::setReverbGainLF(float v) { setParameter(AL_EAXREVERB_GAINLF, 0, v); }
void SoundEffect::setReverbDecayTime(float v) { setParameter(AL_EAXREVERB_DECAY_TIME, AL_REVERB_DECAY_TIME, v); }
void SoundEffect::setReverbDecayHFRatio(float v)
{
    setParameter(AL_EAXREVERB_DECAY_HFRATIO, AL_REVERB_DECAY_HFRATIO, v);
}
void SoundEffect::setReverbDecayLFRatio(float v) { setParameter(AL_EAXREVERB_DECAY_LFRATIO, 0, v); }
void SoundEffect::setReverbReflectionsGain(float v)
{
    setParameter(AL_EAXREVERB_REFLECTIONS_GAIN, AL_REVERB_REFLECTIONS_GAIN, v);
}
void SoundEffect::setReverbReflectionsDelay(float v)
{
    setParameter(AL_EAXREVERB_REFLECTIONS_DELAY, AL_REVERB_REFLECTIONS_DELAY, v);
}
