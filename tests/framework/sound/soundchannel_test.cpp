/*
 * Exercises a sound channel's playlist, fades, gain and on/off switch against real sources. A
 * channel moves on only when it is updated, so the tests step it by hand: updating the source lets
 * it notice its end or finish a fade, and updating the channel afterwards starts the next entry.
 * Long tones are used where a sound must not end by itself during the test, short ones where its
 * end is awaited.
 */
#include "framework/sound/soundchannel.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/soundtesting.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using SoundChannelTest = SoundTest;

// Polls for at most 100 rounds of 10 ms, about a second, so a source that never ends fails the
// caller's checks instead of hanging the test. A null source returns at once.
void awaitEnd(const SoundSourcePtr& source)
{
    for (int i = 0; i < 100 && source && source->isPlaying(); ++i) {
        stdext::millisleep(10);
        source->update();
    }
}

TEST_F(SoundChannelTest, APlaylistRepeatsInTheOrderOfItsShuffle)
{
    // A fixed seed makes the shuffle repeatable, which the comparison with the second channel
    // relies on.
    SoundChannel::setSeedSource([] { return 7u; });
    for (const char* name : {"a", "b", "c"}) {
        writeTone(name, 2205);
        g_sounds.preload(std::string("/") + name);
    }
    const auto channel = g_sounds.getChannel(5);
    channel->enqueue("/a");
    channel->enqueue("/b");
    channel->enqueue("/c");
    const auto order = channel->getQueuedNames();
    // Compared as sets because the shuffled order is not known here. The names come back with the
    // extension added.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
              (std::set<std::string>{"/a.ogg", "/b.ogg", "/c.ogg"}));

    // The same seed shuffles a second channel the same way.
    const auto other = g_sounds.getChannel(6);
    for (const char* name : {"/a", "/b", "/c"}) other->enqueue(name);
    EXPECT_EQ(other->getQueuedNames(), order);

    std::vector<std::string> played;
    // Six rounds over three entries show that the second pass keeps the first pass's order and is
    // not shuffled again. The first update starts an entry; the second must leave it alone while
    // it still plays.
    for (int i = 0; i < 6; ++i) {
        channel->update();
        ASSERT_TRUE(channel->getCurrentSource());
        played.push_back(channel->getCurrentSource()->getName());
        channel->update();
        EXPECT_EQ(played.back(), channel->getCurrentSource()->getName()) << "the next waits for this one's end";
        awaitEnd(channel->getCurrentSource());
    }
    const std::vector<std::string> expected{order[0], order[1], order[2], order[0], order[1], order[2]};
    EXPECT_EQ(played, expected);
}

TEST_F(SoundChannelTest, AFadingStopLetsTheNextEntryStartAfterTheFade)
{
    writeTone("old", 441000);
    writeTone("new", 441000);
    g_sounds.preload("/old");
    g_sounds.preload("/new");
    const auto channel = g_sounds.getChannel(1);
    const SoundSourcePtr old = channel->play("/old");
    channel->stop(0.2f);
    // Queued after the stop, because a stop can also empty the queue, as the end of this test
    // shows for a stop without a fade.
    channel->enqueue("/new", 0.5f);
    EXPECT_EQ(channel->getCurrentSource(), old);
    EXPECT_EQ(old->getFading(), FadingOff);
    channel->update();
    EXPECT_EQ(channel->getCurrentSource(), old) << "nothing new while the old one fades";
    // 250 ms outlasts the 0.2 s fade. The old source must be updated before the channel, so that
    // the channel finds it finished and takes the next entry.
    stdext::millisleep(250);
    old->update();
    channel->update();
    ASSERT_TRUE(channel->getCurrentSource());
    EXPECT_EQ(channel->getCurrentSource()->getName(), "/new.ogg");
    EXPECT_EQ(channel->getCurrentSource()->getFading(), FadingOn);

    channel->stop(0);
    EXPECT_EQ(channel->getCurrentSource(), nullptr);
    EXPECT_TRUE(channel->getQueuedNames().empty());
}

TEST_F(SoundChannelTest, TheChannelGainScalesWhatItPlays)
{
    writeTone("tone", 441000);
    const auto channel = g_sounds.getChannel(1);
    channel->setGain(0.5f);
    const SoundSourcePtr source = channel->play("/tone", 0, 0.8f, 1);
    // The channel's 0.5 times the requested 0.8 gives 0.4. Setting the channel gain afterwards
    // writes it straight to the playing source, so the 0.8 no longer counts and the result is 0.5.
    EXPECT_FLOAT_EQ(source->getGain(), 0.4f);
    channel->setGain(0.5f);
    EXPECT_FLOAT_EQ(source->getGain(), 0.5f);
    EXPECT_FLOAT_EQ(channel->play("/tone", 0, 0, 0)->getGain(), 0.5f) << "a gain of 0 is the caller's 1";
}

TEST_F(SoundChannelTest, ADisabledChannelPlaysNothingAndResumesItsPlaylistWhenEnabled)
{
    writeTone("tone", 441000);
    const auto channel = g_sounds.getChannel(2);
    channel->enqueue("/tone", 0, 0, 0);
    channel->update();
    // Holding this pointer keeps the old source alive, so a new source cannot reuse its address
    // and spoil the last comparison.
    const SoundSourcePtr first = channel->getCurrentSource();
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->getGain(), 1.0f) << "enqueued with gain 0, stored as 1";
    channel->disable();
    EXPECT_FALSE(channel->isEnabled());
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(channel->getCurrentSource(), nullptr);
    EXPECT_EQ(channel->play("/tone"), nullptr);
    channel->enable();
    ASSERT_TRUE(channel->getCurrentSource()) << "enabling starts the next entry at once";
    EXPECT_NE(channel->getCurrentSource(), first);
}

} // namespace
