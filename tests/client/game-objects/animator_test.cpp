/*
 * Checks the two sources an Animator is loaded from: the bytes of a thing type file and an
 * AppearanceAnimation, which can itself come from a protobuf message. The byte layout is one byte
 * for synchronous, four for the loop count, one for the start phase, then four each for the
 * minimum and maximum of every phase, low byte first. The number of phases is not among the bytes;
 * the caller passes it in. Both sources cut durations to 16 bits, and the results are read through
 * the getters and AnimatorPeer.
 */
#include "client/game-objects/animator.h"
#include "client/game-objects/animatorappearance.h"
#include "client/protobuf/appearances.pb.h"
#include "framework/core/clock.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"
#include "support/animatorpeer.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Durations = std::vector<Animator::PhaseDuration>;

class AnimatorFromThingTypeFile : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // streamOf writes into this directory, which is how "/animator.bin" is found through
        // g_resources.
        ASSERT_TRUE(g_resources.setWriteDir(dir("files")));
    }

    // Each call replaces the same file, so an earlier stream should be finished with before the
    // next one is made.
    FileStreamPtr streamOf(const std::string& bytes)
    {
        m_temp.write("files/animator.bin", bytes);
        return g_resources.openFile("/animator.bin");
    }
};

TEST_F(AnimatorFromThingTypeFile, ReadsTheTimingOfEachPhase)
{
    // Synchronous, 2 passes, start phase 1; phases of 100-100 and 0x10064-0x200c8 ms (kept to 16 bits).
    const std::string bytes("\x01"
                            "\x02\x00\x00\x00"
                            "\x01"
                            "\x64\x00\x00\x00\x64\x00\x00\x00"
                            "\x64\x00\x01\x00\xc8\x00\x02\x00",
                            22);
    const FileStreamPtr stream = streamOf(bytes);
    Animator animator;
    animator.unserialize(2, stream);
    // The whole input is consumed: 1 + 4 + 1 bytes of settings and 2 * 8 of phases.
    EXPECT_EQ(stream->tell(), 22u);
    EXPECT_EQ(animator.getAnimationPhases(), 2);
    EXPECT_FALSE(animator.isAsync());
    EXPECT_EQ(animator.getLoopCount(), 2);
    EXPECT_EQ(animator.getStartPhase(), 1);
    EXPECT_EQ(AnimatorPeer(animator).phase(), 1);
    // 0x10064 keeps 0x0064 = 100 and 0x200c8 keeps 0x00c8 = 200.
    EXPECT_EQ(animator.getPhaseDurations(), (Durations{{100, 100}, {100, 200}}));
}

TEST_F(AnimatorFromThingTypeFile, ARandomStartPhaseLiesAmongThePhases)
{
    // Asynchronous, back and forth (-1 keeps its low byte), start phase -1, five phases.
    std::string bytes("\x00"
                      "\xff\xff\xff\xff"
                      "\xff",
                      6);
    // Each phase lasts 10 to 20 ms. The length is spelled out because a plain literal would end at
    // its first zero byte.
    for (int phase = 0; phase < 5; ++phase)
        bytes += std::string("\x0a\x00\x00\x00\x14\x00\x00\x00", 8);
    // The start phase is drawn while loading, so a single load could land in range by chance.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Animator animator;
        animator.unserialize(5, streamOf(bytes));
        EXPECT_TRUE(animator.isAsync());
        EXPECT_EQ(animator.getLoopCount(), -1);
        EXPECT_LT(AnimatorPeer(animator).phase(), 5);
    }
}

// Three phases need 6 + 24 = 30 bytes. The first input has 8 and ends inside the first minimum, so
// the error has to come out of the read instead of leaving a half-filled animator unnoticed.
TEST_F(AnimatorFromThingTypeFile, AShortFileIsTheStreamsReadError)
{
    Animator animator;
    EXPECT_THROW(animator.unserialize(3, streamOf(std::string("\x01\x00\x00\x00\x00\x00\x05\x00", 8))),
                 stdext::exception);
    // Read from memory, cut inside the second phase.
    const FileStreamPtr cached = streamOf(std::string("\x01\x00\x00\x00\x00\x00"
                                                      "\x05\x00\x00\x00\x05\x00\x00\x00"
                                                      "\x05\x00",
                                                      16));
    // Caching moves the stream's content into memory, so this half covers the other way of
    // reading. The 16 bytes hold the settings, one full phase and two bytes of the second.
    cached->cache();
    try {
        animator.unserialize(2, cached);
        ADD_FAILURE() << "a short animator was read";
    } catch (const stdext::exception& e) {
        EXPECT_NE(std::string(e.what()).find("read failed"), std::string::npos) << e.what();
    }
}

TEST_F(AnimatorFromThingTypeFile, PhasesWithoutDurationKeepTheirPhaseWhenResynchronised)
{
    // Synchronous, forever, start phase 1, three phases of 0 ms: no cycle to divide the clock's time by.
    std::string bytes("\x01"
                      "\x00\x00\x00\x00"
                      "\x01",
                      6);
    bytes += std::string(24, '\0');
    Animator animator;
    animator.unserialize(3, streamOf(bytes));
    AnimatorPeer peer(animator);
    // Phase 1 with 0 ms left, last asked at 40,000 ms. Five milliseconds later 0 - 5 + 0 is below
    // zero, which sends a synchronous animator to the clock for its place. With a cycle of 0 ms
    // there is no such place, so the phase must stay 1.
    peer.state(1, 0, 40'000);
    g_clock.set(40'005'000);
    EXPECT_EQ(animator.getPhase(), 1);
    // The time is recorded although the phase did not change.
    EXPECT_EQ(peer.lastPhaseTicks(), 40'005);
    g_clock.set(40'010'000);
    EXPECT_EQ(animator.getPhase(), 1);
}

// A phase counts as without duration only if both its ends are 0, so {0, 50} is a real one and is
// also what the {0, 0} after it takes. If no phase is real, each gets 1 ms. The last case is the
// cut to 16 bits: 70,000 - 65,536 = 4,464.
TEST(AnimatorFromAppearance, PhasesWithoutDurationTakeTheFirstRealOne)
{
    struct Case
    {
        std::vector<AppearanceAnimation::Phase> phases;
        Durations expected;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {0, 0}, {80, 120}}, {{80, 120}, {80, 120}, {80, 120}}},
        {{{0, 0}, {0, 0}}, {{1, 1}, {1, 1}}},
        {{{0, 50}, {0, 0}, {30, 30}}, {{0, 50}, {0, 50}, {30, 30}}},
        {{{70000, 70100}}, {{4464, 4564}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phases.size());
        AppearanceAnimation animation;
        animation.phases = c.phases;
        Animator animator;
        animator.unserializeAppearance(animation);
        EXPECT_EQ(animator.getAnimationPhases(), static_cast<int>(c.phases.size()));
        EXPECT_EQ(animator.getPhaseDurations(), c.expected);
    }
}

TEST(AnimatorFromAppearance, LoopAndStartSettings)
{
    AppearanceAnimation animation;
    animation.phases.assign(4, {100, 100});
    // Nothing but phases is set here, which shows the defaults: asynchronous, back and forth, no
    // catalogue loop count.
    Animator unset;
    unset.unserializeAppearance(animation);
    EXPECT_TRUE(unset.isAsync());
    EXPECT_EQ(unset.getLoopCount(), -1);
    EXPECT_EQ(unset.getAssetLoopCount(), 0);

    animation.synchronized = true;
    animation.loopType = AppearanceAnimation::LoopCounted;
    animation.loopCount = 3;
    animation.defaultStartPhase = 2;
    Animator counted;
    counted.unserializeAppearance(animation);
    EXPECT_FALSE(counted.isAsync());
    // A counted loop plays one pass in the animator; the 3 from the asset is kept apart and read
    // through getAssetLoopCount.
    EXPECT_EQ(counted.getLoopCount(), 1);
    EXPECT_EQ(counted.getAssetLoopCount(), 3);
    EXPECT_EQ(counted.getStartPhase(), 2);
    EXPECT_EQ(AnimatorPeer(counted).phase(), 2);
}

TEST(AnimatorFromAppearance, ReadsTheCataloguesMessage)
{
    marlwick::protobuf::appearances::SpriteAnimation message;
    // 0x102 does not fit in eight bits and keeps 0x02, the start phase expected below.
    message.set_default_start_phase(0x102);
    message.set_synchronized(true);
    message.set_loop_type(marlwick::protobuf::appearances::ANIMATION_LOOP_TYPE_COUNTED);
    message.set_loop_count(4);
    // The first phase has no duration and takes 80-120 from the second; 0x10000 + 5 keeps its low
    // sixteen bits, 5.
    for (const auto& [minimum, maximum] :
         std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {80, 120}, {0x10000 + 5, 7}}) {
        auto* phase = message.add_sprite_phase();
        phase->set_duration_min(minimum);
        phase->set_duration_max(maximum);
    }
    Animator animator;
    animator.unserializeAppearance(AppearanceAnimation::fromMessage(message));
    EXPECT_EQ(animator.getAnimationPhases(), 3);
    EXPECT_FALSE(animator.isAsync());
    EXPECT_EQ(animator.getLoopCount(), 1);
    EXPECT_EQ(animator.getAssetLoopCount(), 4);
    // Only the low eight bits of the start phase, and of each duration sixteen.
    EXPECT_EQ(animator.getStartPhase(), 2);
    EXPECT_EQ(AnimatorPeer(animator).phase(), 2);
    EXPECT_EQ(animator.getPhaseDurations(), (Durations{{80, 120}, {80, 120}, {5, 7}}));

    // Without a loop type and count: back and forth, and no catalogue loop count.
    message.clear_loop_type();
    message.clear_loop_count();
    message.set_synchronized(false);
    // A fresh animator, so that nothing loaded from the first message can stand in for a default.
    Animator plain;
    plain.unserializeAppearance(AppearanceAnimation::fromMessage(message));
    EXPECT_EQ(plain.getLoopCount(), -1);
    EXPECT_EQ(plain.getAssetLoopCount(), 0);
    EXPECT_TRUE(plain.isAsync());
}

} // namespace
