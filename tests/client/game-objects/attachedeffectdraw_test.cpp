/*
 * Here attached effects are drawn into a pool and the recorded objects are compared with what the
 * bare thing type gives at the expected point and scale. Comparing the two keeps the tests free of
 * the type's own placement rules. A recorder shows the arguments and pool state of single type
 * draws, and a light view collects the light sources. Time is moved by hand between draws. Attach
 * and detach events pass through a dispatcher, which the tests pump where the outcome depends on
 * it.
 */
#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/position.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/map/lightview.h"
#include "client/things/thingtypemanager.h"
#include "drawnbounds.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/dispatcherpump.h"
#include "support/drawpooltesting.h"
#include "support/drawrecorder.h"
#include "support/lightviewtesting.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

constexpr uint16_t kStill = 5;
constexpr uint16_t kTwoPhases = 6;
const Point kDest(200, 200);
// Must differ from the light {3, 40} that builtType gives the types, or effectLightPoints could
// not tell the two apart.
const Light kEffectLight{6, 90};

// The points of the effect's lights that the view took.
std::vector<Point> effectLightPoints(const LightView& view)
{
    std::vector<Point> points;
    for (const LightSource& source : view.getSources())
        if (source.intensity == kEffectLight.intensity && source.color == kEffectLight.color)
            points.emplace_back(source.x, source.y);
    return points;
}

// An item type of one still phase and an effect type of two, both one cell drawn whole.
class AttachedEffectDraw : public DrawPoolTest
{
protected:
    // Scripts come up before anything is attached, and TestThing is registered after the client's
    // classes because it names Thing as its base.
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        // The attach events reach the scripts.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_lua.registerClass<TestThing, Thing>();
        // Held in an optional so that the pump starts and ends at a chosen point of SetUp and
        // TearDown and not with the fixture object.
        m_pump.emplace();
        g_things.init();
        ThingTypeManagerPeer::put(ThingCategoryItem, kStill, builtType(kStill, ThingCategoryItem, 1));
        ThingTypeManagerPeer::put(ThingCategoryEffect, kTwoPhases, builtType(kTwoPhases, ThingCategoryEffect, 2));
    }
    // Runs SetUp backwards. The pump ends before the scripts do, as the events it carries call
    // into them.
    void TearDown() override
    {
        g_things.terminate();
        m_pump.reset();
        g_lua.terminate();
        DrawPoolTest::TearDown();
    }

    // Each phase gets a texture of its own, with one 32 by 32 cell that is drawn in full and
    // without offset. One pattern and one layer are enough, since the recorder sees the pattern
    // that was asked for and not the one found.
    static ThingTypePtr builtType(uint16_t id, ThingCategory category, int phases)
    {
        auto type = loadedThingType(id, category);
        ThingTypePeer peer(*type);
        // A light of the type's own, which the effect's light must not be taken for.
        ThingTypePeer::Looks looks;
        looks.light = {3, 40};
        peer.layout({1, 1}, 1, 1, 1, 1, static_cast<uint8_t>(phases)).looks(looks);
        const Rect cell(0, 0, 32, 32);
        for (int phase = 0; phase < phases; ++phase)
            peer.atlas(phase, {makeTexture(Size(64, 64)), 1, {{cell, cell, Point()}}});
        return type;
    }

    // Where the item type itself lands when drawn at `point`.
    static Rect typeAt(const Point& point, float scale = 1.0f)
    {
        // The expected rectangle is itself recorded in the map pool, so a test works out its
        // effect's bounds before it calls this.
        return boundsOf(record(DrawPoolType::MAP, [&] {
            g_drawPool.setScaleFactor(scale);
            g_things.getRawThingType(kStill, ThingCategoryItem)->draw(point, 0, 0, 0, 0, 0, Color::white);
        }));
    }
    // Scale and draw share one recording, because the scale has to be set in the pool that takes
    // the draw. The default arguments cover the usual case: the map pool, unscaled, in the pass
    // below the owner.
    static std::vector<const DrawObject*> drawn(AttachedEffect& effect, float scale = 1.0f, bool isOnTop = false,
                                                DrawPoolType type = DrawPoolType::MAP)
    {
        return record(type, [&] {
            g_drawPool.setScaleFactor(scale);
            effect.draw(kDest, isOnTop, nullptr, true);
        });
    }

    std::optional<DispatcherPump> m_pump;
};

TEST_F(AttachedEffectDraw, AnOffsetMovesTheEffectUpAndLeftByItsScaledSize)
{
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        const AttachedEffectPtr effect = AttachedEffect::create(kStill, ThingCategoryItem);
        effect->setOffset(8, 8);
        // A positive offset is subtracted, after scaling: 8 at scale 2 is 16, which puts the
        // effect at (184, 184).
        const auto shift = static_cast<int>(8 * scale);
        const Rect bounds = boundsOf(drawn(*effect, scale));
        EXPECT_EQ(bounds, typeAt(kDest - Point(shift, shift), scale));
    }
}

TEST_F(AttachedEffectDraw, AnOnTopEffectIsDrawnOnlyInTheSecondPass)
{
    auto owner = std::make_shared<TestThing>();
    const AttachedEffectPtr below = AttachedEffect::create(kStill, ThingCategoryItem);
    const AttachedEffectPtr above = AttachedEffect::create(kStill, ThingCategoryItem);
    above->setOnTop(true);
    // The negative offset moves this effect 40 to the right, so the bounds tell which of the two
    // was drawn. An effect drawn in the wrong pass would widen them.
    above->setOffset(-40, 0);
    owner->attachEffect(below);
    owner->attachEffect(above);
    for (const bool isOnTop : {false, true}) {
        SCOPED_TRACE(isOnTop);
        const Rect bounds =
            boundsOf(record(DrawPoolType::MAP, [&] { owner->drawAttachedEffect(kDest, kDest, nullptr, isOnTop); }));
        EXPECT_EQ(bounds, typeAt(isOnTop ? kDest + Point(40, 0) : kDest));
    }
}

TEST_F(AttachedEffectDraw, PulseAndFadeLastOnlyForTheirOwnDraw)
{
    const AttachedEffectPtr effect = AttachedEffect::create(kStill, ThingCategoryItem);
    effect->setPulse(50, 10, 100);
    effect->setFade(20, 10, 100);
    float scaleAfter = 0.0f;
    float opacityAfter = 0.0f;
    const Rect bounds = boundsOf(record(DrawPoolType::MAP, [&] {
        // The pool's scale and opacity are read inside the recording, straight after the draw,
        // while they are still those the effect left behind.
        effect->draw(kDest, false, nullptr, true);
        scaleAfter = g_drawPool.getScaleFactor();
        opacityAfter = g_drawPool.getOpacity();
    }));
    // At the swing's start the pulse adds its minimum, half the size again.
    EXPECT_EQ(bounds, typeAt(kDest, 1.5f));
    EXPECT_FLOAT_EQ(scaleAfter, 1.0f);
    EXPECT_FLOAT_EQ(opacityAfter, 1.0f);
}

// The type is asked for the pattern of the effect's direction and the phase of the moment, with the pool
// holding the swings' scale and opacity of that same moment.
TEST_F(AttachedEffectDraw, TheTypeDrawsThePatternPhaseAndSwingsOfTheMoment)
{
    DrawRecorder recorder;
    // Watching the type gives the arguments of its draw, which the bounds of the drawn objects
    // cannot show.
    recorder.watch(g_things.getThingType(kTwoPhases, ThingCategoryEffect));
    const AttachedEffectPtr effect = AttachedEffect::create(kTwoPhases, ThingCategoryEffect);
    effect->setDirection(Mwk::South);
    effect->setPulse(50, 10, 100);
    effect->setFade(20, 10, 100);
    // The steps below are worked out for 75 ticks a phase; with another value their phases would
    // be wrong, so the test stops here.
    ASSERT_EQ(g_gameConfig.getEffectTicksPerFrame(), 75);
    struct Step
    {
        // Time added before this draw, not the total. The draws happen at 0, 5, 75 and 78 ms.
        int64_t advance;
        int phase;
        float scale;
        float opacity;
    };
    // The second phase shows once its ticks have passed, and the next draw begins the cycle again.
    const std::vector<Step> steps = {
        {0, 0, 1.5f, 0.2f}, {5, 0, 1.55f, 0.25f}, {70, 1, 1.55f, 0.25f}, {3, 0, 1.52f, 0.22f}};
    // Both swings last 20 ms, 10 up and 10 down. At 75 ms they are 15 into a round and on the way
    // down, 5 above the minimum, so the pulse gives 1 + 0.55 and the fade 0.25. At 78 ms they are
    // 18 in, 2 above it, which gives 1.52 and 0.22.
    for (const Step& step : steps) {
        advanceClock(step.advance);
        SCOPED_TRACE(testing::Message() << "after " << step.advance << " ms more");
        drawn(*effect);
        const std::vector<RecordedDraw> draws = recorder.takeDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.dest, kDest);
        // The direction's number is passed on as the x pattern, so the type must lay out its
        // patterns in the order of the directions.
        EXPECT_EQ(draws[0].call.xPattern, static_cast<int>(Mwk::South));
        EXPECT_EQ(draws[0].call.phase, step.phase);
        EXPECT_FLOAT_EQ(draws[0].scale, step.scale);
        EXPECT_FLOAT_EQ(draws[0].opacity, step.opacity);
    }

    // Without swings the draw keeps the pool's scale and takes the effect's own opacity.
    const AttachedEffectPtr plain = AttachedEffect::create(kTwoPhases, ThingCategoryEffect);
    plain->setOpacity(0.5f);
    drawn(*plain, 2.0f);
    const std::vector<RecordedDraw> draws = recorder.takeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].scale, 2.0f);
    EXPECT_FLOAT_EQ(draws[0].opacity, 0.5f);
}

TEST_F(AttachedEffectDraw, ABounceLiftsTheEffectUpAndLeft)
{
    const AttachedEffectPtr effect = AttachedEffect::create(kStill, ThingCategoryItem);
    effect->setBounce(2, 10, 100);
    // The swing has climbed 4 from its minimum of 2, and the result, 6, is taken off both
    // coordinates.
    advanceClock(4);
    const Rect bounds = boundsOf(drawn(*effect));
    EXPECT_EQ(bounds, typeAt(kDest - Point(6, 6)));
}

// The way travelled is the move's offset times the share of the duration that has passed, held at
// the whole: 500 of 1000 ms is half a tile, and 3000 ms is still one tile.
TEST_F(AttachedEffectDraw, AMoveGoesFromTheOwnerToTheDestinationOverTheDurationWithTheLightStaying)
{
    const int tile = g_gameConfig.getSpriteSize();
    struct Case
    {
        uint16_t duration;
        int64_t elapsed;
        int travelled;
    };
    // A move of no duration shows the destination at once.
    const std::vector<Case> cases = {
        {1000, 0, 0}, {1000, 500, tile / 2}, {1000, 1000, tile}, {1000, 3000, tile}, {0, 0, tile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " at " << c.elapsed);
        const AttachedEffectPtr effect = AttachedEffect::create(kStill, ThingCategoryItem);
        effect->setDuration(c.duration);
        effect->setLight(kEffectLight);
        effect->move(Position(10, 10, 7), Position(11, 10, 7));
        advanceClock(c.elapsed);
        // A new view for each case, so that a light from an earlier one cannot satisfy the check.
        const auto lights = makeDarkLightView();
        const Rect bounds =
            boundsOf(record(DrawPoolType::MAP, [&] { effect->draw(kDest, false, lights.get(), true); }));
        EXPECT_EQ(bounds, typeAt(kDest + Point(c.travelled, 0)));
        // The light stays at the point given to draw, even once the sprite has arrived a tile
        // away.
        EXPECT_EQ(effectLightPoints(*lights), std::vector<Point>{kDest});
    }
}

TEST_F(AttachedEffectDraw, ItsDrawOrderAppliesInTheMapPoolOnly)
{
    const AttachedEffectPtr effect = AttachedEffect::create(kStill, ThingCategoryItem);
    for (const DrawPoolType type : {DrawPoolType::MAP, DrawPoolType::FOREGROUND}) {
        SCOPED_TRACE(static_cast<int>(type));
        size_t third = 0;
        // Starts at a value other than the expected FIRST, so the check fails if nothing is
        // written to it.
        DrawOrder after = DrawOrder::FIFTH;
        record(type, [&] {
            effect->draw(kDest, false, nullptr, true);
            // The lists are looked at before the recording ends, while the draw is still in them.
            // The effect was given no order, so THIRD is its default, and in the other pool it is
            // not applied.
            third = pool(type).getDrawOrderLists()[static_cast<size_t>(DrawOrder::THIRD)].size();
            after = g_drawPool.getDrawOrder();
        });
        EXPECT_EQ(third, type == DrawPoolType::MAP ? 1u : 0u);
        EXPECT_EQ(after, DrawOrder::FIRST);
    }
}

TEST_F(AttachedEffectDraw, AnEffectKeptOffTheInterfaceIsNotDrawnThere)
{
    const AttachedEffectPtr effect = AttachedEffect::create(kStill, ThingCategoryItem);
    effect->setCanDrawOnUI(false);
    EXPECT_TRUE(drawn(*effect, 1.0f, false, DrawPoolType::FOREGROUND).empty());
    // The same effect still draws on the map, so the empty result above comes from the pool and
    // not from an effect that draws nothing.
    EXPECT_EQ(drawn(*effect).size(), 1u);
}

TEST_F(AttachedEffectDraw, ChildrenAreDrawnAtTheOwnersPointNotTheMovedOne)
{
    const AttachedEffectPtr parent = AttachedEffect::create(kStill, ThingCategoryItem);
    const AttachedEffectPtr child = AttachedEffect::create(kStill, ThingCategoryItem);
    // Moves the parent 60 to the left. The child would go with it if it were drawn at the parent's
    // moved point, and the bounds would then be only one cell wide.
    parent->setOffset(60, 0);
    parent->attachEffect(child);
    // The two frames share their texture and join one object: six vertices each.
    const auto objects = drawn(*parent);
    ASSERT_EQ(vertexCounts(objects), std::vector<size_t>{12});
    const Rect bounds = boundsOf(objects);
    EXPECT_EQ(bounds, typeAt(kDest - Point(60, 0)).united(typeAt(kDest)));
    parent->setOffset(0, 0);
    // Without the offset parent and child cover the same place, so the bounds shrink to those of a
    // single type.
    const Rect alone = boundsOf(drawn(*parent));
    EXPECT_EQ(alone, typeAt(kDest));
}

TEST_F(AttachedEffectDraw, AOneLoopEffectRunsOneCycleAndIsThenDetached)
{
    auto owner = std::make_shared<TestThing>();
    const AttachedEffectPtr effect = AttachedEffect::create(kTwoPhases, ThingCategoryEffect);
    effect->setLoop(1);
    owner->attachEffect(effect);
    // Delivers the attach event now, so that the later pump has only the detaching left to do.
    m_pump->pump();
    const int ticks = g_gameConfig.getEffectTicksPerFrame();
    std::vector<size_t> drawnCounts;
    // The first two draws show phases 0 and 1. Reaching the last phase uses up the single loop, so
    // the third draw, 5 ms later, gives nothing. Detaching is only queued at that point, and the
    // owner holds the effect until the pump runs.
    for (const int64_t step : {0, ticks, 5}) {
        advanceClock(step);
        drawnCounts.push_back(
            record(DrawPoolType::MAP, [&] { owner->drawAttachedEffect(kDest, kDest, nullptr, false); }).size());
    }
    EXPECT_EQ(drawnCounts, (std::vector<size_t>{1, 1, 0}));
    EXPECT_TRUE(owner->hasAttachedEffects());
    m_pump->pump();
    EXPECT_FALSE(owner->hasAttachedEffects());
}

TEST_F(AttachedEffectDraw, TheLightPassLeavesTheEffectAsItFoundIt)
{
    const AttachedEffectPtr effect = AttachedEffect::create(kTwoPhases, ThingCategoryEffect);
    effect->setLoop(1);
    effect->setLight(kEffectLight);
    effect->setOnTop(true);
    const int ticks = g_gameConfig.getEffectTicksPerFrame();
    const auto lights = makeDarkLightView();
    record(DrawPoolType::LIGHT, [&] {
        // The times reach 155 ms, past the end of a two-phase cycle. A normal draw would use up
        // the one loop on the way; drawLight must leave it for the pass that draws the sprite.
        for (const int64_t step : {0, ticks, 5, ticks}) {
            advanceClock(step);
            effect->drawLight(kDest, lights.get());
        }
    });
    // Four lights at one point in one colour are one source.
    EXPECT_EQ(effectLightPoints(*lights), std::vector<Point>{kDest});
    EXPECT_EQ(effect->getLoop(), 1);
    // The phase clock ran on untouched: the floor pass finds the last phase, not a cycle begun by the lights.
    EXPECT_EQ(effect->getCurrentAnimationPhase(), 1);
}

} // namespace
