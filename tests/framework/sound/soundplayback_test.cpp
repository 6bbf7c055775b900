#include "framework/sound/soundchannel.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/soundtesting.h"

#include <gtest/gtest.h>

// What a player hears, read back from the wave backend's file.
namespace {

using SoundPlaybackTest = SoundTest;
using waveoutput::kRate;

constexpr size_t millisToSamples(int64_t millis) { return size_t(millis) * kRate / 1000; }

// The RMS of a 0.5 sine: what gain 1 gives.
constexpr double kFullRms = 0.5 / 1.4142135;

TEST_F(SoundPlaybackTest, PlaysA440HzToneAtTheGainAsked)
{
    writeTone("tone", 1'000'000);
    const SoundSourcePtr source = g_sounds.play("/tone", 0, 0.5f, 0);
    ASSERT_TRUE(source);
    listen(700);
    const auto samples = heard();
    const size_t start = waveoutput::firstSoundAt(samples);
    ASSERT_LT(start + millisToSamples(400), samples.size()) << "the tone did not sound";
    const size_t begin = start + millisToSamples(100), end = start + millisToSamples(400);
    EXPECT_NEAR(waveoutput::frequency(samples, begin, end), 440.0, 2.0);
    EXPECT_NEAR(waveoutput::rootMeanSquare(samples, begin, end), 0.5 * kFullRms, 0.05 * kFullRms);
}

TEST_F(SoundPlaybackTest, AFadeInRisesToItsTargetAndAFadeOutFallsThenStops)
{
    writeTone("tone", 1'000'000);
    const SoundSourcePtr source = g_sounds.play("/tone", 0.5f, 0.8f, 0);
    ASSERT_TRUE(source);
    // Held well past the fade-in: on a busy machine the mixer runs behind the clock, and a fade-out begun too
    // soon would already sound in the samples that show the held gain.
    listen(1400);
    source->setFading(FadingOff, 0.5f);
    listen(1000, [&] { return !source->isPlaying(); });
    EXPECT_FALSE(source->isPlaying()) << "a faded-out source ends stopped";
    EXPECT_FLOAT_EQ(source->getGain(), 0.8f);
    const auto samples = heard();
    const size_t start = waveoutput::firstSoundAt(samples, 1);
    auto level = [&](int64_t fromMillis) {
        const size_t at = start + millisToSamples(fromMillis);
        return waveoutput::rootMeanSquare(samples, at, at + millisToSamples(50)) / kFullRms;
    };
    // Stepped by the 100 ms poll: rising over the first half second, then held at the target.
    EXPECT_LT(level(0), 0.3);
    EXPECT_LT(level(100), level(350));
    EXPECT_NEAR(level(650), 0.8, 0.06) << "the fade-in ends at its target gain";
    EXPECT_NEAR(level(850), 0.8, 0.06);
    EXPECT_LT(level(1750), level(1450));
    EXPECT_LT(level(2050), 0.02) << "silent once faded out";
}

TEST_F(SoundPlaybackTest, AStreamLongerThanItsBuffersPlaysToTheEndWithoutUnderrun)
{
    // Four buffers of 102,400 bytes hold 102,400 stereo frames at 48 kHz: 2.13 s. The file lasts 2.6 s.
    constexpr int kStreamRate = 48000;
    writeTone("long", kStreamRate * 26 / 10, 2, kStreamRate);
    SoundSourcePtr source;
    const std::string log = logOf([&] {
        source = g_sounds.play("/long");
        listen(5000, [&] { return !source->isPlaying(); });
    });
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.find("underrun"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto samples = heard();
    const size_t start = waveoutput::firstSoundAt(samples);
    EXPECT_NEAR(waveoutput::frequency(samples, start + millisToSamples(2300), start + millisToSamples(2500)), 440.0, 3.0)
        << "the part past the first four buffers is heard";
    EXPECT_LT(waveoutput::rootMeanSquare(samples, start + millisToSamples(2700), samples.size()), 0.01);
}

TEST_F(SoundPlaybackTest, ADamagedFileStopsSoundingWhereItsDataBreaks)
{
    std::string bytes = oggwriter::encode(oggwriter::tone(440, kRate, 1, kRate), 1, kRate);
    // Damage the page in the middle of the sound: the decoder stops there, and the rest of the buffer stays
    // silent. The first two pages hold the headers.
    std::vector<size_t> pages;
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 4)) pages.push_back(at);
    ASSERT_GT(pages.size(), 6u);
    const size_t middle = pages[2 + (pages.size() - 2) / 2];
    for (size_t i = middle + 4; i < middle + 64; ++i) bytes[i] = 0;
    writeFile("damaged.ogg", bytes);
    g_sounds.preload("/damaged");
    ASSERT_TRUE(g_sounds.isPreloaded("/damaged"));
    const SoundSourcePtr source = g_sounds.play("/damaged");
    listen(1300, [&] { return !source->isPlaying(); });
    const auto samples = heard();
    const size_t start = waveoutput::firstSoundAt(samples);
    ASSERT_LT(start, samples.size());
    EXPECT_NEAR(waveoutput::frequency(samples, start, start + millisToSamples(300)), 440.0, 3.0);
    EXPECT_LT(waveoutput::rootMeanSquare(samples, start + millisToSamples(800), start + millisToSamples(950)), 0.005);
}

TEST_F(SoundPlaybackTest, AMutedChannelStaysSilent)
{
    writeTone("tone", 1'000'000);
    const auto channel = g_sounds.getChannel(1);
    g_sounds.setClientSoundVolume(1, 0);
    const SoundSourcePtr source = channel->play("/tone", 0, 0, 0);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->getGain(), 0.0f);
    channel->enqueue("/tone");
    listen(400);
    const auto samples = heard();
    EXPECT_LT(waveoutput::rootMeanSquare(samples, 0, samples.size()), 0.001);
}

} // namespace
