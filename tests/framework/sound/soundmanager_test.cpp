/*
 * Tests the sound manager as a whole: which sounds are buffered and which streamed, how many may
 * play, and what polling, disabling and a missing device do. Playing a preloaded file gives a
 * plain source, any other file a streaming one whose file is opened in the background. Results of
 * background work take effect at the next poll, so these tests wait for the thread pool first and
 * then poll. Where the timing of polls matters, a manual clock replaces real time.
 */
#include "framework/app/threadpool.h"
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/streamsoundsource.h"
#include "framework/sound/soundtesting.h"
#include "support/errorof.h"
#include "support/manualclock.h"

#include <AL/al.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using SoundManagerTest = SoundTest;

// Asks OpenAL itself, so the tests see the pitch that was really applied.
float pitchOf(const SoundSourcePtr& source)
{
    float pitch = 0;
    alGetSourcef(source->getSourceId(), AL_PITCH, &pitch);
    return pitch;
}

// Differs from the source's own `isPlaying`, which is already true while a stream waits for its
// file. Starting from the stopped state makes a failed query count as not playing.
bool openAlPlays(const SoundSourcePtr& source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source->getSourceId(), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// A device that cannot open leaves sound silent: nothing plays, nothing breaks.
TEST_F(SoundManagerTest, WithoutADeviceNothingPlays)
{
    // The fixture has already opened a device, so it is closed before a fresh start is made to
    // fail.
    g_sounds.terminate();
    // The wave backend cannot write its file where a directory stands.
    std::filesystem::remove(waveoutput::wavPath());
    std::filesystem::create_directory(waveoutput::wavPath());
    const std::string log = logOf([] { g_sounds.init(); });
    // Cleared away as soon as the failed start is over, so that the path is free again.
    std::filesystem::remove(waveoutput::wavPath());
    EXPECT_NE(log.find("ERROR: unable to open audio device"), std::string::npos) << log;
    // Asking for audio must not switch it on when there is no device.
    g_sounds.enableAudio();
    EXPECT_FALSE(g_sounds.isAudioEnabled());
    writeTone("tone", 4410);
    EXPECT_EQ(g_sounds.getChannel(1)->play("/tone"), nullptr);
    SoundSourcePtr source;
    const std::string playLog = logOf([&] { source = g_sounds.play("/tone"); });
    EXPECT_EQ(source, nullptr);
    EXPECT_NE(playLog.find("ERROR: unable to play '/tone.ogg'"), std::string::npos) << playLog;
    // With no device, a poll and a stop must still be harmless calls.
    g_clock.update();
    g_sounds.poll();
    g_sounds.stopAll();
}

TEST_F(SoundManagerTest, PreloadsFilesUpToTwoMillionDecodedBytes)
{
    // At two bytes a frame this is exactly 2,000,000 bytes and still fits; one frame more makes
    // 2,000,002 and does not. The limit itself is included.
    writeTone("fits", 1'000'000);
    writeTone("toolong", 1'000'001);
    g_sounds.preload("/fits");
    // Too long a file is passed over without an error and is streamed when played, whereas a
    // missing file throws.
    g_sounds.preload("/toolong");
    EXPECT_TRUE(g_sounds.isPreloaded("/fits"));
    EXPECT_FALSE(g_sounds.isPreloaded("/toolong"));
    EXPECT_EQ(std::dynamic_pointer_cast<StreamSoundSource>(g_sounds.play("/fits")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<StreamSoundSource>(g_sounds.play("/toolong")), nullptr);
    EXPECT_NE(errorOf([] { g_sounds.preload("/missing"); }), "no error");
}

TEST_F(SoundManagerTest, APreloadInTheBackgroundMakesItsBufferAtThePollAfterTheDecode)
{
    ManualClock clock(8'000'000);
    writeTone("fits", 1'000'000);
    writeTone("toolong", 1'000'001);
    g_sounds.preloadInBackground("/fits");
    g_sounds.preloadInBackground("/toolong");
    // Unlike the direct preload, a missing file raises nothing here; it just ends up not
    // preloaded.
    g_sounds.preloadInBackground("/missing");
    EXPECT_FALSE(g_sounds.isPreloaded("/fits")) << "nothing is decoded on the calling thread";
    // Playing before the buffer exists does not wait for it: the sound is streamed instead.
    EXPECT_NE(std::dynamic_pointer_cast<StreamSoundSource>(g_sounds.play("/fits")), nullptr);
    // Waiting alone is not enough, since the buffers are made in the poll. The pending count must
    // drop to 0 even for the two files that gave no buffer.
    g_asyncPool.wait();
    g_sounds.poll();
    EXPECT_EQ(g_sounds.pendingPreloadCount(), 0u);
    EXPECT_TRUE(g_sounds.isPreloaded("/fits"));
    EXPECT_FALSE(g_sounds.isPreloaded("/toolong"));
    EXPECT_FALSE(g_sounds.isPreloaded("/missing"));
    EXPECT_EQ(std::dynamic_pointer_cast<StreamSoundSource>(g_sounds.play("/fits")), nullptr);
}

TEST_F(SoundManagerTest, AGainOrPitchOfZeroPlaysAsOne)
{
    writeTone("tone", 4410);
    g_sounds.preload("/tone");
    // Scripts and callers may pass 0 for gain and pitch to mean the default of 1; other values are
    // used as given.
    const SoundSourcePtr source = g_sounds.play("/tone", 0, 0, 0);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->getGain(), 1.0f);
    EXPECT_EQ(pitchOf(source), 1.0f);
    EXPECT_EQ(source->getName(), "/tone.ogg");
    const SoundSourcePtr asked = g_sounds.play("/tone", 0, 0.3f, 1.5f);
    EXPECT_FLOAT_EQ(asked->getGain(), 0.3f);
    EXPECT_FLOAT_EQ(pitchOf(asked), 1.5f);
}

TEST_F(SoundManagerTest, TheSeventeenthSoundEvictsTheOldestEffectNotTheMusic)
{
    writeTone("effect", 44100);
    writeTone("music", 441000);
    g_sounds.preload("/effect");
    g_sounds.preload("/music");
    // Started first, the music is the oldest source of all, so picking by age alone would evict
    // it. Playing through a channel is what sets it apart from the effects.
    const SoundSourcePtr music = g_sounds.getChannel(1)->play("/music");
    ASSERT_TRUE(music);
    std::vector<SoundSourcePtr> effects;
    // One music source and 15 effects fill the limit of 16.
    for (int i = 0; i < 15; ++i) effects.push_back(g_sounds.play("/effect"));
    ASSERT_EQ(g_sounds.getSources().size(), 16u);

    const SoundSourcePtr last = g_sounds.play("/effect");
    EXPECT_EQ(g_sounds.getSources().size(), 16u);
    EXPECT_EQ(g_sounds.getSources().front(), music);
    EXPECT_EQ(g_sounds.getSources().back(), last);
    // The first effect makes room for the new one; the second must be left playing.
    EXPECT_FALSE(effects.front()->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(effects[1]->isPlaying());
}

TEST_F(SoundManagerTest, PollsAtMostEveryHundredMilliseconds)
{
    ManualClock clock(5'000'000);
    writeTone("tone", 44100);
    g_sounds.preload("/tone");
    const SoundSourcePtr source = g_sounds.play("/tone");
    // Sets the time of the last poll, from which the 99 ms and then the full 100 ms are counted.
    g_sounds.poll();
    source->stop();
    clock.advance(99);
    g_sounds.poll();
    EXPECT_EQ(g_sounds.getSources().size(), 1u) << "a poll 99 ms after the last does nothing";
    clock.advance(1);
    g_sounds.poll();
    // The stopped source leaves the list only when a poll really runs.
    EXPECT_TRUE(g_sounds.getSources().empty());
}

TEST_F(SoundManagerTest, DisabledAudioPlaysNothingAndEnablingRestartsNothing)
{
    writeTone("tone", 44100);
    g_sounds.preload("/tone");
    const SoundSourcePtr source = g_sounds.play("/tone");
    g_sounds.disableAudio();
    EXPECT_FALSE(g_sounds.isAudioEnabled());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(g_sounds.play("/tone"), nullptr);
    g_sounds.enableAudio();
    EXPECT_TRUE(g_sounds.isAudioEnabled());
    // The source was stopped, not paused, so it stays silent until something plays again.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundManagerTest, AStreamSoundsAfterThePollThatSeesItsFile)
{
    ManualClock clock(6'000'000);
    writeTone("long", 300'000);
    const SoundSourcePtr source = g_sounds.play("/long");
    ASSERT_NE(std::dynamic_pointer_cast<StreamSoundSource>(source), nullptr);
    EXPECT_TRUE(source->isPlaying()) << "asked to play, it waits for its file";
    EXPECT_FALSE(openAlPlays(source));
    g_asyncPool.wait();
    // The file is ready by now, but the source still does not sound: the poll hands the file over
    // and starts it.
    EXPECT_FALSE(openAlPlays(source));
    g_sounds.poll();
    EXPECT_EQ(g_sounds.pendingStreamCount(), 0u);
    EXPECT_TRUE(openAlPlays(source));
}

TEST_F(SoundManagerTest, AStreamWhoseFileFailsStopsAtThePoll)
{
    ManualClock clock(7'000'000);
    writeFile("noise.ogg", "not an ogg file");
    SoundSourcePtr source;
    // The capture spans the play, the wait and the poll, so the error is caught whichever step
    // logs it.
    const std::string log = logOf([&] {
        source = g_sounds.play("/noise");
        g_asyncPool.wait();
        g_sounds.poll();
    });
    EXPECT_FALSE(source->isPlaying());
    // The same poll that learns of the failure also drops the source from the list.
    EXPECT_TRUE(g_sounds.getSources().empty());
    EXPECT_NE(log.find("ERROR: unknown sound file format /noise.ogg"), std::string::npos) << log;
}

TEST_F(SoundManagerTest, ClientSoundVolumeIsClampedAndFiltersDefaultToOn)
{
    struct Case
    {
        float volume, gain;
    };
    // Volumes are held between 0 and 1, and the result is stored as the gain of the channel with
    // that number.
    for (const Case& c : {Case{1.7f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}}) {
        g_sounds.setClientSoundVolume(3, c.volume);
        EXPECT_EQ(g_sounds.getChannel(3)->getGain(), c.gain) << c.volume;
    }
    EXPECT_TRUE(g_sounds.isClientSoundFilterEnabled("never-set"));
    g_sounds.setClientSoundFilter("chat", false);
    EXPECT_FALSE(g_sounds.isClientSoundFilterEnabled("chat"));
    g_sounds.setClientSoundFilter("chat", true);
    EXPECT_TRUE(g_sounds.isClientSoundFilterEnabled("chat"));
}

TEST_F(SoundManagerTest, StopAllSilencesSourcesAndChannels)
{
    writeTone("tone", 44100);
    g_sounds.preload("/tone");
    const SoundSourcePtr effect = g_sounds.play("/tone");
    const auto music = g_sounds.getChannel(1);
    music->enqueue("/tone");
    // Starts the queued entry, so `stopAll` has both a playing source and a playlist to clear.
    music->update();
    ASSERT_TRUE(music->getCurrentSource());
    g_sounds.stopAll();
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_TRUE(g_sounds.getSources().empty());
    EXPECT_EQ(music->getCurrentSource(), nullptr);
    EXPECT_TRUE(music->getQueuedNames().empty());
}

} // namespace
