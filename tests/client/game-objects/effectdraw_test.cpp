/*
 * Checks what effects and missiles send to the draw pools: frame, pattern, destination, opacity
 * and draw order. The fixture builds small thing types, registers them with the thing manager and
 * lets a recorder watch them, so a test reads back draw calls instead of pixels. A test sets up an
 * effect or missile, changes the clock, position, direction or a setting, draws inside a recording
 * and compares the calls with expected values. The script engine, game state, map and client
 * opacities are globals, so tear-down has to undo what set-up and the tests changed.
 */
#include "client/game-objects/client.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/missile.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/graphicalapplication.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/dispatcherpump.h"
#include "support/drawpooltesting.h"
#include "support/drawrecorder.h"
#include "support/gamestatescope.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Ids are looked up per category: 7, 8, 11 and 12 are registered as effects, 3 as a missile.
constexpr uint16_t kDrawnSixPhases = 7;
constexpr uint16_t kDrawnTwelvePhases = 8;
constexpr uint16_t kDrawnThreeByThree = 11;
constexpr uint16_t kDrawnTwoByOne = 12;
constexpr uint16_t kDrawnArrow = 3;
const Point kEffectDest(200, 200);
const Position kEffectCentre{100, 100, 7};

// Effect and missile types of one cell each, drawn whole, on the draw pools of the test window; the map's
// central square at kEffectCentre.
class EffectDraw : public DrawPoolTest
{
protected:
    // Lua and its bindings come up before the game state is created, and the thing manager is
    // initialised before types are put into it.
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        // The game state's setters reach the scripts.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        m_game.emplace();
        m_pump.emplace();
        g_app.optimize(false);
        g_app.forceEffectOptimization(false);
        g_things.init();
        put(ThingCategoryEffect, kDrawnSixPhases, 1, 1, 6);
        put(ThingCategoryEffect, kDrawnTwelvePhases, 1, 1, 12);
        put(ThingCategoryEffect, kDrawnThreeByThree, 3, 3, 1);
        put(ThingCategoryEffect, kDrawnTwoByOne, 2, 1, 1);
        put(ThingCategoryMissile, kDrawnArrow, 3, 3, 1);
        g_map.init();
        g_map.setCentralPosition(kEffectCentre);
    }
    // The game state goes before Lua is terminated, the reverse of set-up, because its setters
    // call into scripts.
    void TearDown() override
    {
        // The bound is inclusive because the missile entry is itself a valid index. An opacity
        // left at 0.5 in the global client would otherwise carry over into the next test.
        for (size_t index = 0; index <= Client::kMissileAlphaIndex; ++index)
            g_client.setEffectAlphaAt(index, 1.0f);
        g_map.setCentralPosition({});
        g_map.clean();
        g_things.terminate();
        g_app.optimize(true);
        g_app.forceEffectOptimization(true);
        m_pump.reset();
        m_game.reset();
        g_lua.terminate();
        DrawPoolTest::TearDown();
    }

    // Registers a type of one 32 x 32 cell. Each phase gets its own texture and atlas entry, so a
    // type of 12 phases makes 12 textures. The recorder watches the same object the thing manager
    // holds.
    void put(ThingCategory category, uint16_t id, uint8_t patternsX, uint8_t patternsY, uint8_t phases)
    {
        auto type = loadedThingType(id, category);
        ThingTypePeer peer(*type);
        peer.layout({1, 1}, 1, patternsX, patternsY, 1, phases);
        const Rect cell(0, 0, 32, 32);
        for (int phase = 0; phase < phases; ++phase)
            peer.atlas(phase, {makeTexture(Size(64, 64)), 1, {{cell, cell, Point()}}});
        ThingTypeManagerPeer::put(category, id, type);
        recorder.watch(type);
    }
    // Id and position are set before onAppear. The effect is not added to a map tile, so a test
    // draws it directly and holds the owning pointer itself.
    static EffectPtr effectAt(uint16_t id, const Position& position)
    {
        auto effect = std::make_shared<Effect>();
        effect->setId(id);
        effect->setPosition(position);
        effect->onAppear();
        return effect;
    }
    // The draws of the thing's types in one recording of that pool.
    std::vector<RecordedDraw> drawn(Thing& thing, DrawPoolType pool = DrawPoolType::MAP, uint32_t drawFlags = 1)
    {
        // The thing is drawn once, without a light view. The lambda captures by reference and runs
        // inside the recording, and the draws are taken straight afterwards, so successive calls
        // do not mix their results.
        record(pool, [&] { thing.draw(kEffectDest, drawFlags, nullptr); });
        return recorder.takeDraws();
    }

    GameStateScope& game() { return *m_game; }

    DrawRecorder recorder;

private:
    // Optional so that SetUp can build them after Lua is running and TearDown can destroy them
    // before it stops; as plain members they would exist too early and live too long.
    std::optional<GameStateScope> m_game;
    std::optional<DispatcherPump> m_pump;
};

TEST_F(EffectDraw, AnEffectShowsAFramePerTickFromTheEndOfItsStartDelay)
{
    const EffectPtr previous = effectAt(kDrawnTwelvePhases, kEffectCentre);
    // Gives the first effect a head start: 12 phases of 75 ms make 900 ms, a third is 300, and 300
    // - 200 leaves a delay of 100 ms.
    advanceClock(200);
    const EffectPtr effect = effectAt(kDrawnSixPhases, kEffectCentre);
    // A third of the previous 900 ms, less the 200 it has run.
    ASSERT_TRUE(effect->waitFor(previous));
    ASSERT_EQ(effect->getStartDelay(), 100u);
    struct Step
    {
        int64_t advance;
        std::optional<int> phase;
    };
    // Advances add up: the draws happen at 0, 99, 100, 149, 150 and 450 ms. The expected frames
    // count from the effect's appearance and not from the end of the delay: 100 / 75 is 1, 149 /
    // 75 is still 1, 150 / 75 is 2. At 450 ms the division gives 6, past the last of six phases,
    // so phase 5 is expected.
    const std::vector<Step> steps = {{0, std::nullopt}, {99, std::nullopt}, {1, 1}, {49, 1}, {1, 2}, {300, 5}};
    for (const Step& step : steps) {
        advanceClock(step.advance);
        SCOPED_TRACE(testing::Message() << "after " << step.advance << " ms more");
        const std::vector<RecordedDraw> draws = drawn(*effect);
        if (!step.phase) {
            // During the delay no draw call is expected at all, not even one of phase 0.
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.phase, *step.phase);
        EXPECT_EQ(draws[0].call.dest, kEffectDest);
        EXPECT_TRUE(draws[0].call.drawThings);
    }

    // With animation off the same effect goes back to phase 0, although its clock stands at 450
    // ms.
    effect->setAnimate(false);
    const std::vector<RecordedDraw> still = drawn(*effect);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].call.phase, 0);
}

// With the feature off, x is 1 minus the remainder of the offset and y is the plain remainder:
// offset (1, 1) on three patterns gives (0, 1). The expected values for offset -1 match a
// remainder taken on the unsigned 32-bit value: 4294967295 divides evenly by 3, so (-1, -1) gives
// (1, 0).
TEST_F(EffectDraw, ThePatternFollowsTheSquareAroundTheCentralPosition)
{
    struct Case
    {
        // With the feature on, both axes take the remainder wrapped to a non-negative value: 4 and
        // -5 on three patterns both give 1, and -3 on two patterns gives 1.
        bool centredPatterns;
        uint16_t id;
        int dx;
        int dy;
        int patternX;
        int patternY;
    };
    // Without the feature the x patterns run backwards from 1; with three or more the result is kept inside
    // the type's patterns (1 - 2 is 2 of three, not -1).
    const std::vector<Case> cases = {
        {false, kDrawnTwoByOne, 0, 0, 1, 0},     {false, kDrawnTwoByOne, 1, 0, 0, 0},     {false, kDrawnTwoByOne, -1, 5, 0, 0},
        {false, kDrawnThreeByThree, 0, 0, 1, 0}, {false, kDrawnThreeByThree, 1, 1, 0, 1}, {false, kDrawnThreeByThree, 2, 2, 2, 2},
        {false, kDrawnThreeByThree, -1, -1, 1, 0}, {true, kDrawnThreeByThree, -1, -1, 2, 2}, {true, kDrawnThreeByThree, 4, -5, 1, 1},
        {true, kDrawnTwoByOne, -3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feature " << c.centredPatterns << " type " << c.id << " at (" << c.dx
                                        << ", " << c.dy << ")");
        // The feature is set in each round, before the draw, because the cases switch it on
        // partway through the table.
        g_game.setFeature(Mwk::GameEffectPatternsFromCentre, c.centredPatterns);
        const EffectPtr effect = effectAt(c.id, kEffectCentre.translated(c.dx, c.dy));
        const std::vector<RecordedDraw> draws = drawn(*effect);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.xPattern, c.patternX);
        EXPECT_EQ(draws[0].call.yPattern, c.patternY);
    }
}

// The opacity is looked up by the effect's source type, so lowering entry 2 must leave source 1
// opaque.
TEST_F(EffectDraw, TheSourcesOpacityAppliesOnceAndOnlyInTheMapPool)
{
    g_client.setEffectAlphaAt(2, 0.5f);
    const EffectPtr effect = effectAt(kDrawnSixPhases, kEffectCentre);
    effect->setSourceType(2);
    struct Case
    {
        const char* name;
        DrawPoolType pool;
        uint8_t sourceType;
        float opacity;
    };
    const std::vector<Case> cases = {
        {"map pool", DrawPoolType::MAP, 2, 0.5f},
        {"texts pool", DrawPoolType::FOREGROUND_MAP, 2, 1.0f},
        {"an opaque source", DrawPoolType::MAP, 1, 1.0f},
        {"no such source", DrawPoolType::MAP, 5, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effect->setSourceType(c.sourceType);
        float opacityAfter = 0.0f;
        record(c.pool, [&] {
            effect->draw(kEffectDest, 1, nullptr);
            // Drawing the bare type in the same recording sets no opacity of its own, so it would
            // show any value the effect had left behind in the pool.
            g_things.getRawThingType(kDrawnSixPhases, ThingCategoryEffect)->draw(kEffectDest, 0, 0, 0, 0, 0, Color::white);
            // Read inside the recording, while the pool being tested is still the one drawn to.
            opacityAfter = g_drawPool.getOpacity();
        });
        const std::vector<RecordedDraw> draws = recorder.takeDraws();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_FLOAT_EQ(draws[0].opacity, c.opacity);
        EXPECT_FLOAT_EQ(draws[1].opacity, 1.0f) << "the next draw is opaque again";
        EXPECT_FLOAT_EQ(opacityAfter, 1.0f);
    }
}

// What scripts set through g_client: effects without a source take entry 0 alone, missiles without one entry 5,
// and a missile of a source the entry of that source.
TEST_F(EffectDraw, TheScriptsOpacitiesReachEffectsAndMissilesByTheirSource)
{
    // Afterwards entry 0 is 0.5, entry 1 is 0.75 and entry 5 is 0.25. The effect of source 2 stays
    // at 1.0, which shows that entry 0 is no general default.
    g_lua.runBuffer("g_client.setEffectAlpha(0.5) g_client.setOwnSpellEffectAlpha(0.75) g_client.setMissileAlpha(0.25)",
                    "=test");
    const EffectPtr effect = effectAt(kDrawnSixPhases, kEffectCentre);
    auto missile = std::make_shared<Missile>();
    missile->setId(kDrawnArrow);
    missile->setPath(kEffectCentre, kEffectCentre.translated(1, 1));
    struct Case
    {
        const char* name;
        // A reference lets one table hold both kinds of thing; the shared pointers above keep the
        // objects alive while the loop runs.
        Thing& thing;
        uint8_t sourceType;
        float opacity;
    };
    const std::vector<Case> cases = {
        {"effect without a source", *effect, 0, 0.5f},
        {"own spell's effect", *effect, 1, 0.75f},
        {"other player's effect", *effect, 2, 1.0f},
        {"missile without a source", *missile, 0, 0.25f},
        {"own spell's missile", *missile, 1, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both things get the source type in each round, but one of them is drawn, so the other
        // has no influence on the result.
        effect->setSourceType(c.sourceType);
        missile->setSourceType(c.sourceType);
        const std::vector<RecordedDraw> draws = drawn(c.thing);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_FLOAT_EQ(draws[0].opacity, c.opacity);
    }
}

// The path covers 3 by 4 squares, at 32 pixels each (96, 128). After 168 of 335.4 ms about half is
// done, giving (48, 64); after 336 ms the flight is over and the shift is the full distance. The
// way leads south-east, hence pattern (2, 2) throughout.
TEST_F(EffectDraw, AMissileMovesAlongItsFlightOnTheFourthDrawOrder)
{
    g_client.setEffectAlphaAt(Client::kMissileAlphaIndex, 0.25f);
    auto missile = std::make_shared<Missile>();
    missile->setId(kDrawnArrow);
    missile->setPath({100, 100, 7}, {103, 104, 7});
    // sqrt(5) x 2 x 75 ms = 335.4 ms over (96, 128) pixels.
    struct Step
    {
        int64_t advance;
        Point shift;
    };
    const std::vector<Step> steps = {{0, {0, 0}}, {168, {48, 64}}, {168, {96, 128}}};
    for (const Step& step : steps) {
        advanceClock(step.advance);
        SCOPED_TRACE(testing::Message() << "after " << step.advance << " ms more");
        // Starts at a value the test does not expect, so the final check for FIRST cannot pass
        // unless the lambda has stored the pool's order.
        DrawOrder orderAfter = DrawOrder::FIFTH;
        record(DrawPoolType::MAP, [&] {
            missile->draw(kEffectDest, 1, nullptr);
            orderAfter = g_drawPool.getDrawOrder();
        });
        const std::vector<RecordedDraw> draws = recorder.takeDraws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.dest, kEffectDest + step.shift);
        EXPECT_EQ(draws[0].call.xPattern, 2);
        EXPECT_EQ(draws[0].call.yPattern, 2);
        EXPECT_EQ(draws[0].call.phase, 0);
        EXPECT_EQ(draws[0].order, DrawOrder::FOURTH);
        EXPECT_FLOAT_EQ(draws[0].opacity, 0.25f);
        EXPECT_EQ(orderAfter, DrawOrder::FIRST);
    }

    // Outside the map pool neither the order nor the opacity changes.
    const std::vector<RecordedDraw> elsewhere = drawn(*missile, DrawPoolType::FOREGROUND_MAP);
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0].order, DrawOrder::FIRST);
    EXPECT_FLOAT_EQ(elsewhere[0].opacity, 1.0f);
}

// Columns run west, middle, east and rows north, middle, south: NorthEast is column 2, row 0. An
// invalid direction takes the centre cell (1, 1).
TEST_F(EffectDraw, AMissileDrawsTheCellOfTheSpriteGridThatPointsItsWay)
{
    struct Case
    {
        Mwk::Direction direction;
        int patternX;
        int patternY;
    };
    const std::vector<Case> cases = {{Mwk::North, 1, 0},     {Mwk::East, 2, 1},      {Mwk::South, 1, 2},
                                     {Mwk::West, 0, 1},      {Mwk::NorthEast, 2, 0}, {Mwk::SouthEast, 2, 2},
                                     {Mwk::SouthWest, 0, 2}, {Mwk::NorthWest, 0, 0}, {Mwk::InvalidDirection, 1, 1}};
    auto missile = std::make_shared<Missile>();
    missile->setId(kDrawnArrow);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // The direction is set directly, without a path, so one missile can serve for all the
        // cases.
        missile->setDirection(c.direction);
        EXPECT_EQ(missile->getDirection(), c.direction);
        const std::vector<RecordedDraw> draws = drawn(*missile);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.xPattern, c.patternX);
        EXPECT_EQ(draws[0].call.yPattern, c.patternY);
    }
}

} // namespace
