/*
 * Checks how sound sources fade, take effects, stream and combine, with the fixture starting
 * g_sounds before each test and terminating it afterwards. Fades run on real elapsed time: a test
 * sleeps, calls update once and reads the gain. Values read in mid-fade therefore get a tolerance
 * of 0.1, while values after a fade's end are compared as equal floats. Sources come either from
 * g_sounds.play or straight from make_shared, and the latter move on only when the test itself
 * updates them.
 */
#include "framework/app/threadpool.h"
#include "framework/sound/combinedsoundsource.h"
#include "framework/sound/soundeffect.h"
#include "framework/sound/soundfile.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/streamsoundsource.h"
#include "framework/sound/soundtesting.h"

#include <AL/al.h>
#include <gtest/gtest.h>

namespace {

using SoundSourceTest = SoundTest;

// Steps the source's fade until `millis` of the fade clock have passed.
void fadeFor(const SoundSourcePtr& source, int64_t millis)
{
    // However long the sleep, only one update follows, so a fade has to work out its gain from the
    // time passed and not from the number of updates.
    stdext::millisleep(millis);
    source->update();
}

TEST_F(SoundSourceTest, AFadeInEndsAtItsTargetEvenWhenShorterThanAPoll)
{
    const auto source = std::make_shared<SoundSource>();
    // The gain set before the fade is the target it rises to; setFading then drops the audible
    // gain to 0 at once.
    source->setGain(0.7f);
    source->setFading(FadingOn, 0.05f);
    EXPECT_EQ(source->getGain(), 0.0f);
    // 120 ms is well past the 50 ms fade. Scaling by elapsed time without a limit would give 0.7 *
    // 120 / 50 = 1.68.
    fadeFor(source, 120);
    EXPECT_FLOAT_EQ(source->getGain(), 0.7f) << "one update after the fade's end sets its target";
    EXPECT_EQ(source->getFading(), NoFading);
}

TEST_F(SoundSourceTest, AFadeOutRestoresTheGainItBeganFromAndStops)
{
    // The tone has to outlast both waits, 350 ms together, so that the stop seen below comes from
    // the fade and not from the end of the sound.
    writeTone("tone", 441000);
    g_sounds.preload("/tone");
    const SoundSourcePtr source = g_sounds.play("/tone", 0, 0.8f, 0);
    source->setFading(FadingOff, 0.3f);
    fadeFor(source, 150);
    // 150 of 300 ms is half the fade: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(source->getGain(), 0.4f, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    fadeFor(source, 200);
    EXPECT_FLOAT_EQ(source->getGain(), 0.8f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundSourceTest, AFadeOutHalfwayThroughAFadeInCountsAsHalfDone)
{
    const auto source = std::make_shared<SoundSource>();
    source->setGain(1.0f);
    source->setFading(FadingOn, 0.4f);
    fadeFor(source, 200);
    const float atSwitch = source->getGain();
    EXPECT_NEAR(atSwitch, 0.5f, 0.1f);
    // The gain is about 0.5 here and the new fade begins half done, so the first update gives
    // about 0.5 * 0.5 = 0.25. About 200 of its 400 ms remain, which the 250 ms wait below covers.
    source->setFading(FadingOff, 0.4f);
    source->update();
    EXPECT_NEAR(source->getGain(), atSwitch / 2, 0.1f) << "the fade-out starts half done";
    fadeFor(source, 250);
    EXPECT_EQ(source->getFading(), NoFading);
}

TEST_F(SoundSourceTest, ASourceWithoutOpenAlNameIgnoresEverything)
{
    const auto source = std::make_shared<SoundSource>(0u);
    source->setGain(0.3f);
    source->setFading(FadingOn, 1.0f);
    // Neither the 0.3 nor the 0 that a fade-in starts from got through.
    EXPECT_EQ(source->getGain(), 1.0f);
    EXPECT_FALSE(source->isPlaying());
    source->play();
    source->stop();
    source->setEffect(g_sounds.createSoundEffect());
    EXPECT_EQ(source->getEffectId(), 0u);
}

TEST_F(SoundSourceTest, EffectsAttachAndANilEffectRemovesIt)
{
    const auto source = std::make_shared<SoundSource>();
    EXPECT_EQ(logOf([&] { source->removeEffect(); }), "") << "nothing to remove, nothing to say";
    const SoundEffectPtr effect = g_sounds.createSoundEffect();
    source->setEffect(effect);
    EXPECT_EQ(source->getEffectId(), effect->getEffectId());
    source->setEffect(nullptr);
    EXPECT_EQ(source->getEffectId(), 0u);
}

TEST_F(SoundSourceTest, AStreamPlayedBeforeItsFileStartsWhenTheFileArrives)
{
    writeTone("tone", 300'000);
    const auto waiting = std::make_shared<StreamSoundSource>();
    const auto stopped = std::make_shared<StreamSoundSource>();
    waiting->play();
    stopped->play();
    stopped->stop();
    // Loading the file is what makes the earlier play take effect; the stop on the other source
    // withdrew that request, so the same file leaves it silent.
    waiting->setSoundFile(SoundFile::loadSoundFile("/tone.ogg"));
    stopped->setSoundFile(SoundFile::loadSoundFile("/tone.ogg"));
    ALint state = 0;
    // The state is asked of OpenAL itself, which shows that the device source really started and
    // not just that the object says so.
    alGetSourcei(waiting->getSourceId(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    alGetSourcei(stopped->getSourceId(), AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);
    EXPECT_FALSE(stopped->isPlaying());
}

TEST_F(SoundSourceTest, AStreamShorterThanAChunkQueuesOneBufferAndStopsAtItsEnd)
{
    writeTone("short", 4410);
    const auto source = std::make_shared<StreamSoundSource>();
    source->setSoundFile(SoundFile::loadSoundFile("/short.ogg"));
    source->play();
    ALint queued = 0;
    alGetSourcei(source->getSourceId(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 1);
    // Waits up to 50 * 20 = 1000 ms but leaves as soon as the source stops; the bound makes a
    // stream that never ends fail the test instead of hanging it.
    for (int i = 0; i < 50 && source->isPlaying(); ++i) {
        stdext::millisleep(20);
        source->update();
    }
    EXPECT_FALSE(source->isPlaying());
    // Played again after its end, it starts from the beginning.
    source->play();
    EXPECT_TRUE(source->isBuffering());
}

TEST_F(SoundSourceTest, ACombinedSourcePlaysWhileAnyMemberDoes)
{
    writeTone("tone", 44100);
    g_sounds.preload("/tone");
    const auto combined = std::make_shared<CombinedSoundSource>();
    const SoundSourcePtr first = g_sounds.play("/tone");
    const SoundSourcePtr second = g_sounds.play("/tone");
    combined->addSource(first);
    combined->addSource(second);
    combined->setGain(0.5f);
    EXPECT_EQ(first->getGain(), 0.5f);
    EXPECT_EQ(second->getGain(), 0.5f);
    // The members are stopped directly, without telling the combined source, so its answer has to
    // follow their current state.
    first->stop();
    EXPECT_TRUE(combined->isPlaying());
    second->stop();
    EXPECT_FALSE(combined->isPlaying());
}

} // namespace
