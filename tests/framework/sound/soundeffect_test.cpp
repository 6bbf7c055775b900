/*
 * Checks that reverb presets reach OpenAL, by reading the effect object's parameters back through
 * the EFX functions and comparing them with the values in the OpenAL preset header. A preset is
 * loaded either as EAX reverb or as standard reverb, and each way has its own effect type and
 * parameter names, so each has its own test. The remaining tests cover unknown preset names and a
 * system where no EFX function can be found. The EAX switch and the function resolver are state
 * outside the effect, so they are set before the effect is created.
 */
#include "framework/sound/efxfunctions.h"
#include "framework/sound/reverbpresets.h"
#include "framework/sound/soundeffect.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundtesting.h"

#include <AL/efx-presets.h>
#include <gtest/gtest.h>

namespace {

using SoundEffectTest = SoundTest;

float parameterOf(const SoundEffectPtr& effect, int parameter)
{
    // An unlikely start value makes a query that writes nothing show up as a mismatch, where 0
    // could pass for a real parameter.
    float value = -12345;
    efx().alGetEffectf(effect->getEffectId(), parameter, &value);
    return value;
}

int integerOf(const SoundEffectPtr& effect, int parameter)
{
    int value = -12345;
    efx().alGetEffecti(effect->getEffectId(), parameter, &value);
    return value;
}

TEST_F(SoundEffectTest, GenericLoadsThePublishedValuesOnTheEaxPath)
{
    // The rest of the test needs an OpenAL device that offers EAX reverb, so it stops here without
    // one.
    ASSERT_TRUE(g_sounds.isEaxEnabled());
    const SoundEffectPtr effect = g_sounds.createSoundEffect();
    ASSERT_NE(effect->getEffectId(), 0u);
    // The message on standard output tells which of the two reverb kinds was chosen; the effect
    // type read back below confirms it.
    testing::internal::CaptureStdout();
    effect->setPreset("generic");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Using EAX Reverb!"), std::string::npos);

    const EFXEAXREVERBPROPERTIES generic = EFX_REVERB_PRESET_GENERIC;
    EXPECT_EQ(integerOf(effect, AL_EFFECT_TYPE), AL_EFFECT_EAXREVERB);
    struct Case
    {
        int parameter;
        float value;
    };
    // The parameter number is printed on failure, since the cases share one assertion.
    for (const Case& c : {Case{AL_EAXREVERB_DENSITY, generic.flDensity}, Case{AL_EAXREVERB_DIFFUSION, generic.flDiffusion},
                          Case{AL_EAXREVERB_GAIN, generic.flGain}, Case{AL_EAXREVERB_GAINHF, generic.flGainHF},
                          Case{AL_EAXREVERB_GAINLF, generic.flGainLF}, Case{AL_EAXREVERB_DECAY_TIME, generic.flDecayTime},
                          Case{AL_EAXREVERB_DECAY_HFRATIO, generic.flDecayHFRatio},
                          Case{AL_EAXREVERB_DECAY_LFRATIO, generic.flDecayLFRatio},
                          Case{AL_EAXREVERB_REFLECTIONS_GAIN, generic.flReflectionsGain},
                          Case{AL_EAXREVERB_REFLECTIONS_DELAY, generic.flReflectionsDelay},
                          Case{AL_EAXREVERB_LATE_REVERB_GAIN, generic.flLateReverbGain},
                          Case{AL_EAXREVERB_LATE_REVERB_DELAY, generic.flLateReverbDelay},
                          Case{AL_EAXREVERB_ECHO_TIME, generic.flEchoTime}, Case{AL_EAXREVERB_ECHO_DEPTH, generic.flEchoDepth},
                          Case{AL_EAXREVERB_MODULATION_TIME, generic.flModulationTime},
                          Case{AL_EAXREVERB_MODULATION_DEPTH, generic.flModulationDepth},
                          Case{AL_EAXREVERB_AIR_ABSORPTION_GAINHF, generic.flAirAbsorptionGainHF},
                          Case{AL_EAXREVERB_HFREFERENCE, generic.flHFReference},
                          Case{AL_EAXREVERB_LFREFERENCE, generic.flLFReference},
                          Case{AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, generic.flRoomRolloffFactor}})
        EXPECT_FLOAT_EQ(parameterOf(effect, c.parameter), c.value) << "parameter " << c.parameter;
    // The decay limit is an integer flag, so it goes through the integer query and stays out of
    // the table of floats.
    EXPECT_EQ(integerOf(effect, AL_EAXREVERB_DECAY_HFLIMIT), generic.iDecayHFLimit);
}

TEST_F(SoundEffectTest, CaveLoadsTheStandardReverbWhenEaxIsOff)
{
    // Must come before the preset is loaded, since this switch decides between the two reverb
    // kinds.
    g_sounds.setEaxAllowed(false);
    const SoundEffectPtr effect = g_sounds.createSoundEffect();
    testing::internal::CaptureStdout();
    effect->setPreset("cave");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Using Standard Reverb!"), std::string::npos);
    const EFXEAXREVERBPROPERTIES cave = EFX_REVERB_PRESET_CAVE;
    EXPECT_EQ(integerOf(effect, AL_EFFECT_TYPE), AL_EFFECT_REVERB);
    EXPECT_FLOAT_EQ(parameterOf(effect, AL_REVERB_DECAY_TIME), cave.flDecayTime);
    EXPECT_FLOAT_EQ(parameterOf(effect, AL_REVERB_REFLECTIONS_DELAY), cave.flReflectionsDelay);
    EXPECT_FLOAT_EQ(parameterOf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR), cave.flRoomRolloffFactor);
    EXPECT_EQ(integerOf(effect, AL_REVERB_DECAY_HFLIMIT), 0) << "the cave's decay HF limit is off";

    // A setter writes the standard parameter on this path.
    effect->setReverbDecayTime(3.5f);
    // The setter has to follow the kind that the preset loaded: the EAX decay time has a different
    // parameter number from the standard one read here.
    EXPECT_FLOAT_EQ(parameterOf(effect, AL_REVERB_DECAY_TIME), 3.5f);
}

TEST_F(SoundEffectTest, OnlyTheListedKeysNameAPreset)
{
    EXPECT_EQ(reverbPresets().size(), 95u);
    const SoundEffectPtr effect = g_sounds.createSoundEffect();
    // The lookup is exact, including case: `Generic` fails although `generic` loads in the first
    // test.
    for (const char* name : {"Generic", "castleShortPassage", "drivingInCarRacer", "cityAbandoned", ""}) {
        const std::string log = logOf([&] { effect->setPreset(name); });
        EXPECT_NE(log.find(std::string("ERROR: Failed to find preset: ") + name), std::string::npos) << log;
    }
    for (const char* name : {"domedSaintPauls", "sportsFullStadium", "smallWaterRoom"}) {
        testing::internal::CaptureStdout();
        effect->setPreset(name);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Failed"), std::string::npos) << name;
    }
}

TEST_F(SoundEffectTest, WithoutEfxEveryCallIsGuarded)
{
    // Every lookup fails from here on, as on a system without the EFX extension. This must precede
    // the creation of the effect, whose constructor is what looks the functions up and logs the
    // failure.
    setEfxProcResolver([](const char*) -> void* { return nullptr; });
    SoundEffectPtr effect;
    const std::string made = logOf([&] { effect = g_sounds.createSoundEffect(); });
    EXPECT_NE(made.find("ERROR: Failed to Load Proc Address during SoundEffect ctor for preset : alGenEffects"),
              std::string::npos);
    EXPECT_NE(made.find("ERROR: unable to load OpenAl EFX extension"), std::string::npos) << made;
    // An id of 0 marks an effect without an OpenAL object behind it.
    EXPECT_EQ(effect->getEffectId(), 0u);

    const std::string used = logOf([&] {
        effect->setPreset("cave");
        effect->setReverbGain(0.5f);
        effect->setReverbGainLF(0.5f);
        effect->setPreset("generic");
    });
    // Four calls give a single line: the comparison is exact, so repeating the message for each
    // ignored setting would fail.
    EXPECT_EQ(used, "ERROR: sound effect has no OpenAL EFX effect: reverb settings are ignored\n");
    // Released while the lookups still fail, so that letting go of an effect without an OpenAL
    // object is covered too. Only then is the failing resolver taken out, so that later tests do
    // not inherit it.
    effect.reset();
    setEfxProcResolver(nullptr);
}

} // namespace
