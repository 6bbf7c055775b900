/*
 * Plays effects and missiles on a real map and checks how long they stay, when they leave and
 * which ids and positions they take. The fixture fills the global thing-type registry with small
 * layouts whose phase counts give the expected milliseconds. A test puts a thing on the map, then
 * moves the manual clock and pumps the dispatcher through one helper, because removal happens only
 * once the due event is run. Expiry checks stop one millisecond short and then take the last one,
 * so leaving early fails as well as leaving late.
 */
#include "client/game-objects/effect.h"
#include "client/game-objects/missile.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/graphicalapplication.h"
#include "support/dispatcherpump.h"
#include "support/logcapture.h"
#include "support/manualclock.h"
#include "support/thingtypepeer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The registry is filled with this many effect types, so 39 is the last usable id and 40 is the
// first one refused.
constexpr uint16_t kEffectTypes = 40;
constexpr uint16_t kSlowEffect = 33;
constexpr uint16_t kPlainEffect = 7;
// Twelve phases: a run of 900 ms at 75 ms a frame.
constexpr uint16_t kLongEffect = 8;
constexpr uint16_t kShortEffect = 9;
constexpr uint16_t kAnimatedEffect = 20;
constexpr uint16_t kPatternlessEffect = 21;
const Position kEffectSquare{100, 100, 7};

// The effect types of a loaded file on a map of the game's floors, the logic dispatcher pumped by the test, the
// frame clock in the test's hands and the application not optimising unless a test says so.
class EffectTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        m_pump.emplace();
        // Optimising raises the share of a previous effect's run that a new one waits for from a
        // third to two thirds, so both switches start off and a test turns on the one it needs.
        g_app.optimize(false);
        g_app.forceEffectOptimization(false);
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryEffect, kEffectTypes, [](ThingTypePeer& peer, uint16_t id) {
            const uint8_t patterns = id == kPatternlessEffect ? 0 : 1;
            const uint8_t phases = id == kLongEffect ? 12 : (id == kShortEffect ? 3 : 6);
            peer.layout({1, 1}, 1, patterns, patterns, 1, phases);
        });
        ThingTypeManagerPeer::fill(ThingCategoryMissile, 10);
        g_map.init();
        // The tests write their durations out in milliseconds from this rate, six phases making
        // 450. With another rate the fatal check ends the test here, before its body runs.
        ASSERT_EQ(g_gameConfig.getEffectTicksPerFrame(), 75);
    }
    void TearDown() override
    {
        // The map lets go of its effects and missiles while their types are still loaded and the
        // pump still exists. The two application switches are global, so they are set again here
        // or the values of the last test would carry over.
        g_map.clean();
        g_things.terminate();
        g_app.optimize(true);
        g_app.forceEffectOptimization(true);
        m_pump.reset();
        GameScriptTest::TearDown();
    }

    // Gives the effect an id and nothing more: it is on no tile and its run has not begun until
    // the map or a direct onAppear starts it.
    static EffectPtr effect(uint16_t id)
    {
        auto made = std::make_shared<Effect>();
        made->setId(id);
        return made;
    }
    // The effect of that id on the square, put there through the map as the protocol puts it.
    static EffectPtr played(uint16_t id)
    {
        const EffectPtr made = effect(id);
        g_map.addThing(made, kEffectSquare, -1);
        return made;
    }
    // Compares the object itself and not just its id, so another effect of the same type on the
    // square does not count. A missing tile counts as gone.
    static bool onSquare(const EffectPtr& effect)
    {
        const TilePtr& tile = g_map.getTile(kEffectSquare);
        return tile && tile->getEffect(effect->getId()) == effect;
    }
    // Moves the clock on and runs what fell due.
    void after(int64_t millis)
    {
        clock.advance(millis);
        m_pump->pump();
    }
    // The peer changes the type held in the registry, so a new layout or animator holds for later
    // effects of that id until the test ends.
    static ThingTypePeer typeOf(uint16_t id)
    {
        return ThingTypePeer(*g_things.getRawThingType(id, ThingCategoryEffect));
    }

    ManualClock clock;

private:
    std::optional<DispatcherPump> m_pump;
};

TEST_F(EffectTest, AnEffectLastsItsFramesAndLeavesTheMapWhenTheTimeIsUp)
{
    struct Case
    {
        uint16_t id;
        uint8_t phases;
        uint32_t duration;
    };
    // The effect of id 33 plays four times slower; 255 slow frames pass the 65,535 ms of 16 bits.
    const std::vector<Case> cases = {{kSlowEffect, 6, 1800}, {kPlainEffect, 6, 450}, {kSlowEffect, 255, 76'500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.id << " of " << int{c.phases} << " phases");
        typeOf(c.id).layout({1, 1}, 1, 1, 1, 1, c.phases);
        const EffectPtr shown = played(c.id);
        EXPECT_EQ(shown->getDuration(), c.duration);
        after(c.duration - 1);
        EXPECT_TRUE(onSquare(shown));
        after(1);
        EXPECT_FALSE(onSquare(shown));
    }
}

TEST_F(EffectTest, WithThingAnimatorsTheIdleAnimatorGivesTheDurationAndEndlessLoopsStay)
{
    // With this feature on, the duration is the sum of the longest phase times, 100 + 250 + 150 =
    // 500 ms, where the shortest would give 300. The loop count does not multiply it: two passes
    // still last 500, while endless loops report 500 and stay on the map.
    gameState().features({Mwk::GameThingAnimators});
    struct Case
    {
        const char* name;
        std::optional<uint32_t> assetLoops;
        bool permanent;
    };
    const std::vector<Case> cases = {
        {"two passes", 2, false}, {"forever", 0, true}, {"back and forth", 0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppearanceAnimation animation;
        animation.loopType = AppearanceAnimation::LoopCounted;
        animation.loopCount = c.assetLoops;
        animation.phases = {{100, 100}, {100, 250}, {100, 150}};
        typeOf(kAnimatedEffect).idleAnimator(animation);
        const EffectPtr shown = played(kAnimatedEffect);
        EXPECT_EQ(shown->getDuration(), 500u);
        EXPECT_EQ(shown->isPermanent(), c.permanent);
        after(499);
        EXPECT_TRUE(onSquare(shown));
        after(1);
        EXPECT_EQ(onSquare(shown), c.permanent);
        // A permanent effect is still on the square here; it has to go before the next case puts
        // another of the same id there.
        g_map.removeThing(shown);
    }

    // Without an animator the effect is never timed out.
    const EffectPtr still = played(kPlainEffect);
    // Six phases would make 450 ms by frame count, so the zero shows that phases are not counted
    // while the feature is on.
    EXPECT_EQ(still->getDuration(), 0u);
    after(100'000);
    EXPECT_TRUE(onSquare(still));
}

TEST_F(EffectTest, WaitingForAPreviousEffectDelaysTheStartByAShareOfItsRun)
{
    struct Case
    {
        const char* name;
        bool optimize;
        bool forceOptimization;
        int64_t elapsed;
        bool agrees;
        uint32_t startDelay;
    };
    // The previous effect runs 900 ms; the waiting one (three phases) must let it run more than 75 ms.
    const std::vector<Case> cases = {
        {"a third of its run", false, false, 200, true, 100},
        {"two thirds when optimising", true, false, 200, true, 400},
        {"two thirds when forced", false, true, 200, true, 400},
        {"no delay once past the share", false, false, 400, true, 0},
        {"refused at the minimum", false, false, 75, false, 0},
        {"refused before the minimum", false, false, 10, false, 0},
    };
    // The delay is the share of the 900 ms run less the time already passed: 300 - 200 = 100, or
    // 600 - 200 = 400 with either switch. At 400 ms the third is over and the delay is 0, not
    // negative. Each case makes a new previous effect, so the time adding up on the clock does not
    // matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.optimize(c.optimize);
        g_app.forceEffectOptimization(c.forceOptimization);
        const EffectPtr previous = effect(kLongEffect);
        previous->onAppear();
        ASSERT_EQ(previous->getDuration(), 900u);
        clock.advance(c.elapsed);
        const EffectPtr next = effect(kShortEffect);
        EXPECT_EQ(next->waitFor(previous), c.agrees);
        EXPECT_EQ(next->getStartDelay(), c.startDelay);
    }
}

TEST_F(EffectTest, IdsOutsideTheLoadedTypesAreRefused)
{
    for (const uint32_t id : {0u, uint32_t{kEffectTypes}, 65'535u, 70'000u}) {
        SCOPED_TRACE(id);
        const EffectPtr kept = effect(kPlainEffect);
        kept->setId(id);
        EXPECT_EQ(kept->getId(), kPlainEffect) << "an effect keeps its id";

        auto missile = std::make_shared<Missile>();
        // A valid id goes in first, so the 0 read afterwards can only come from the refused one.
        missile->setId(5);
        missile->setId(id);
        EXPECT_EQ(missile->getId(), 0) << "a missile loses its id";
    }
}

TEST_F(EffectTest, PlacingNeedsAnIdAndATypeWithPatterns)
{
    const auto unnamed = std::make_shared<Effect>();
    unnamed->setPosition(kEffectSquare);
    EXPECT_FALSE(unnamed->getPosition().isValid());

    const EffectPtr bare = effect(kPatternlessEffect);
    // A type without patterns is reported in the log, yet the effect still takes the position;
    // only the missing id above keeps it from being placed.
    const std::string log = capturingLog([&] { bare->setPosition(kEffectSquare); });
    EXPECT_NE(log.find("Failed to send magic effect 21. No sprites declared."), std::string::npos) << log;
    EXPECT_EQ(bare->getPosition(), kEffectSquare);
}

TEST_F(EffectTest, ScriptsMakeEffectsAndMissilesOfTheirOwn)
{
    run(R"(
        effect = Effect.create(1, 2)
        effect:setId(7)
        effect:setPermanent(true)
        missile = Missile.create()
        missile:setPath({x = 10, y = 10, z = 7}, {x = 12, y = 10, z = 7})
    )");
    EXPECT_EQ(eval("tostring(effect:isEffect()) .. tostring(effect:isItem()) .. tostring(effect:isPermanent())"),
              "truefalsetrue");
    EXPECT_EQ(eval("effect:getId()"), "7");
    EXPECT_EQ(eval("tostring(missile:isMissile()) .. tostring(missile:isEffect())"), "truefalse");
    EXPECT_EQ(eval("missile:getSource().x .. ' ' .. missile:getDestination().x"), "10 12");
    // Clearing the globals drops the script's hold on both objects before the fixture is taken
    // down.
    run("missile = nil; effect = nil");
}

} // namespace

namespace {

TEST_F(EffectTest, AMissileFliesTheSquareRootOfItsLengthAndLeavesTheMapAtTheEnd)
{
    auto missile = std::make_shared<Missile>();
    missile->setId(3);
    missile->setPath({100, 100, 7}, {103, 104, 7});
    g_map.addThing(missile, missile->getSource(), -1);
    EXPECT_EQ(missile->getSource(), (Position{100, 100, 7}));
    EXPECT_EQ(missile->getDestination(), (Position{103, 104, 7}));
    EXPECT_EQ(missile->getDirection(), Mwk::SouthEast);
    EXPECT_EQ(missile->getDistance(), 5);
    // A path of 3 by 4 squares is 5 long, and the flight time grows with the square root of that
    // length. The time is a fraction of milliseconds, so the steps below use its whole part, at
    // which the missile is already gone.
    const float duration = std::sqrt(5.0f) * 2 * g_gameConfig.getMissileTicksPerFrame();
    EXPECT_FLOAT_EQ(missile->getDuration(), duration);

    after(static_cast<int64_t>(duration) - 1);
    ASSERT_EQ(g_map.getFloorMissiles(7).size(), 1u);
    after(1);
    EXPECT_TRUE(g_map.getFloorMissiles(7).empty());
}

TEST_F(EffectTest, AMissileAcrossTheWholeMapKeepsItsLengthWhole)
{
    // The squares' differences squared pass 32 bits; the whole squares flown keep to the 8 bits they are held in.
    auto missile = std::make_shared<Missile>();
    missile->setPath({0, 0, 7}, {65'534, 65'534, 7});
    EXPECT_EQ(missile->getDistance(), 255);
    EXPECT_EQ(missile->getDirection(), Mwk::SouthEast);
    // The length is about 92,679 squares. The distance stops at 255 but the time must come from
    // the full length: its root is about 304, against 16 for 255.
    const double length = std::sqrt(2.0) * 65'534;
    EXPECT_NEAR(missile->getDuration(), std::sqrt(length) * 2 * g_gameConfig.getMissileTicksPerFrame(), 0.01);
}

TEST_F(EffectTest, AMissileThatGoesNowhereLeavesAtOnce)
{
    auto missile = std::make_shared<Missile>();
    missile->setId(3);
    missile->setPath(kEffectSquare, kEffectSquare);
    g_map.addThing(missile, kEffectSquare, -1);
    EXPECT_EQ(missile->getDirection(), Mwk::InvalidDirection);
    // No time passes, but the pump still has to run the removal that is already due.
    after(0);
    EXPECT_TRUE(g_map.getFloorMissiles(7).empty());
}

} // namespace
