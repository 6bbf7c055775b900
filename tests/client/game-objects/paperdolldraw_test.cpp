#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/map/lightview.h"
#include "client/things/thingtypemanager.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "support/drawpooltesting.h"
#include "support/drawrecorder.h"
#include "support/thingtypepeer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Creature looks: one layer with three addon rows and a mount row; two layers (a colour mask) and one row;
// four phases of 100 ms on an animator.
constexpr uint16_t kDollLayered = 1;
constexpr uint16_t kDollMasked = 2;
constexpr uint16_t kDollAnimated = 3;
const Point kDollDest(300, 200);

class NoDollLights final : public LightView
{
public:
    void addLightSource(const Point& /*center*/, const Light& /*light*/, float /*brightness*/) override {}
};

// How a test draws a paperdoll.
struct DollPass
{
    uint16_t phase = 0;
    bool mounted = false;
    bool isOnTop = true;
    float scale = 1.0f;
    DrawPoolType pool = DrawPoolType::MAP;
};

// The paperdolls' creature types in `g_things`, each draw of them recorded, drawn into the map pool.
class PaperdollDraw : public DrawPoolTest
{
protected:
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 4, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kDollLayered) peer.layout({1, 1}, 1, 4, 3, 2, 1);
            if (id == kDollMasked) peer.layout({1, 1}, 2, 4, 1, 1, 1);
            if (id == kDollAnimated)
                peer.layout({1, 1}, 1, 4, 1, 1, 4).animators(4, 0).flags(thingFlagMask(ThingFlagAttrAnimateAlways));
        });
        for (const uint16_t id : {kDollLayered, kDollMasked, kDollAnimated})
            m_recorder.watch(g_things.getThingType(id, ThingCategoryCreature));
    }
    void TearDown() override
    {
        g_paperdolls.clear();
        g_shaders.clear();
        g_things.terminate();
        DrawPoolTest::TearDown();
    }

    // A fresh paperdoll of that look, through the registry as scripts get one.
    static PaperdollPtr paperdollOf(uint16_t thingId)
    {
        static uint16_t nextId = 1;
        const uint16_t id = nextId++;
        g_paperdolls.registerPaperdoll(id, thingId);
        return g_paperdolls.getById(id)->clone();
    }

    std::vector<RecordedDraw> drawn(Paperdoll& paperdoll, const DollPass& pass = {},
                                    const Color& color = Color::white)
    {
        record(pass.pool, [&] {
            g_drawPool.setScaleFactor(pass.scale);
            paperdoll.draw(kDollDest, pass.phase, pass.mounted, pass.isOnTop, true, color, nullptr);
            m_scaleAfter = g_drawPool.getScaleFactor();
        });
        return m_recorder.takeDraws();
    }
    // Each draw as "layer x y z", in order.
    static std::string patterns(const std::vector<RecordedDraw>& draws)
    {
        std::vector<std::string> parts;
        for (const RecordedDraw& draw : draws)
            parts.push_back(fmt::format("{}{}{}{}", draw.call.layer, draw.call.xPattern, draw.call.yPattern,
                                        draw.call.zPattern));
        return fmt::format("{}", fmt::join(parts, " "));
    }

    DrawRecorder m_recorder;
    float m_scaleAfter = 0.0f;
};

TEST_F(PaperdollDraw, APaperdollWithoutAThingIsNeverDrawn)
{
    g_paperdolls.registerPaperdoll(50, 0);
    const PaperdollPtr paperdoll = g_paperdolls.getById(50);
    ASSERT_TRUE(paperdoll);
    NoDollLights lights;
    for (const bool isOnTop : {false, true}) {
        const std::vector<const DrawObject*> objects = record(DrawPoolType::MAP, [&] {
            paperdoll->draw(kDollDest, 0, false, isOnTop, true, Color::white, nullptr);
            paperdoll->drawLight(kDollDest, false, &lights);
        });
        EXPECT_TRUE(objects.empty());
    }
}

// Row 0 is the base; row n the addon of bit n - 1, drawn when the look has that row.
TEST_F(PaperdollDraw, TheAddonMaskChoosesTheRowsBesideOrInsteadOfTheBase)
{
    struct Case
    {
        uint32_t addons;
        bool onlyAddon;
        const char* rows;
    };
    const std::vector<Case> cases = {
        {0, false, "0200"},      {3, false, "0200 0210 0220"}, {3, true, "0210 0220"},
        {2, false, "0200 0220"}, {4, false, "0200"},           {0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.addons << (c.onlyAddon ? " only" : ""));
        const PaperdollPtr paperdoll = paperdollOf(kDollLayered);
        paperdoll->setDirection(2);
        paperdoll->setAddons(c.addons);
        paperdoll->setOnlyAddon(c.onlyAddon);
        EXPECT_EQ(patterns(drawn(*paperdoll)), c.rows);
    }
}

TEST_F(PaperdollDraw, AMountHidesOrTurnsThePaperdollAndTakesItsOwnOffsets)
{
    struct Case
    {
        bool mounted;
        bool showOnMount;
        bool useMountPattern;
        const char* rows;
        Point dest;
    };
    const std::vector<Case> cases = {
        {false, false, true, "0000", kDollDest - Point(1, 2)},  {true, false, true, "", {}},
        {true, true, true, "0001", kDollDest - Point(-4, 6)},   {true, true, false, "0000", kDollDest - Point(-4, 6)},
        {false, true, true, "0000", kDollDest - Point(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mounted << c.showOnMount << c.useMountPattern);
        const PaperdollPtr paperdoll = paperdollOf(kDollLayered);
        paperdoll->setShowOnMount(c.showOnMount);
        paperdoll->setUseMountPattern(c.useMountPattern);
        paperdoll->setOffset(1, 2);
        paperdoll->setMountOffset(-4, 6);
        const std::vector<RecordedDraw> draws = drawn(*paperdoll, {.mounted = c.mounted});
        EXPECT_EQ(patterns(draws), c.rows);
        if (!draws.empty()) {
            EXPECT_EQ(draws[0].call.dest, c.dest);
        }
    }
}

// Each mask layer tints in multiply mode with its channel's index as red; the pool is back to the normal mode
// for whatever draws next.
TEST_F(PaperdollDraw, ColourMasksFollowTheBaseInMultiplyMode)
{
    const PaperdollPtr paperdoll = paperdollOf(kDollMasked);
    paperdoll->setHeadColor(51);
    paperdoll->setBodyColor(102);
    paperdoll->setLegsColor(153);
    paperdoll->setFeetColor(255);
    paperdoll->setDirection(1);
    const Color given(10, 20, 30, 255);
    std::vector<RecordedDraw> draws;
    record(DrawPoolType::MAP, [&] {
        paperdoll->draw(kDollDest, 0, false, true, true, given, nullptr);
        g_things.getRawThingType(kDollMasked, ThingCategoryCreature)->draw(kDollDest, 0, 0, 0, 0, 0, Color::white);
    });
    draws = m_recorder.takeDraws();
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(patterns(draws), "0100 4100 1100 2100 3100 0000");
    EXPECT_EQ(draws[0].call.color, given);
    EXPECT_EQ(draws[0].compositionMode, 0u);
    const std::vector<float> reds = {0.2f, 0.4f, 0.6f, 1.0f};
    for (size_t mask = 0; mask < reds.size(); ++mask) {
        const RecordedDraw& draw = draws[mask + 1];
        SCOPED_TRACE(draw.call.layer);
        EXPECT_FLOAT_EQ(draw.call.color.r(), reds[mask]);
        EXPECT_EQ(draw.call.color.g() + draw.call.color.b() + draw.call.color.a(), 0.0f);
        EXPECT_EQ(draw.compositionMode, 1u);
    }
    EXPECT_EQ(draws[5].compositionMode, 0u);
}

// The offset moves the paperdoll up and left by the pool's scale; the paperdoll itself is drawn at its own
// size factor, and the pool gets its scale back.
TEST_F(PaperdollDraw, TheSizeFactorStandsInForThePoolsScaleDuringTheDraw)
{
    const PaperdollPtr paperdoll = paperdollOf(kDollLayered);
    paperdoll->setOffset(8, 3);
    for (const float sizeFactor : {1.0f, 1.5f}) {
        SCOPED_TRACE(sizeFactor);
        paperdoll->setSizeFactor(sizeFactor);
        const std::vector<RecordedDraw> draws = drawn(*paperdoll, {.phase = 2, .scale = 2.0f});
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].call.dest, kDollDest - Point(16, 6));
        EXPECT_FLOAT_EQ(draws[0].scale, sizeFactor);
        EXPECT_EQ(draws[0].call.phase, 2) << "a phase passed in is drawn as it is";
        EXPECT_FLOAT_EQ(m_scaleAfter, 2.0f);
    }
}

TEST_F(PaperdollDraw, EachPassDrawsOnlyTheRecordsOfItsSideAndTheInterfaceOnlyWhenAllowed)
{
    const PaperdollPtr paperdoll = paperdollOf(kDollLayered);
    paperdoll->setDirection(3);
    paperdoll->setDirOffset(3, 0, 0, false);
    EXPECT_EQ(drawn(*paperdoll, {.isOnTop = true}).size(), 0u);
    EXPECT_EQ(drawn(*paperdoll, {.isOnTop = false}).size(), 1u);
    paperdoll->setDirection(0);
    EXPECT_EQ(drawn(*paperdoll, {.isOnTop = true}).size(), 1u);

    paperdoll->setCanDrawOnUI(false);
    EXPECT_EQ(drawn(*paperdoll, {.pool = DrawPoolType::FOREGROUND}).size(), 0u);
    EXPECT_EQ(drawn(*paperdoll, {.pool = DrawPoolType::MAP}).size(), 1u);
    paperdoll->setCanDrawOnUI(true);
    EXPECT_EQ(drawn(*paperdoll, {.pool = DrawPoolType::FOREGROUND}).size(), 1u);
}

// Drawing the base a second time over itself would cover the paperdoll's opacity; each of its rows is one
// draw with the paperdoll's opacity and shader.
TEST_F(PaperdollDraw, OpacityAndShaderHoldForEachRowAndTheBaseIsDrawnOnce)
{
    g_shaders.createShader("gold", false);
    const PainterShaderProgramPtr gold = g_shaders.getShader("gold");
    ASSERT_TRUE(gold);
    const PaperdollPtr paperdoll = paperdollOf(kDollLayered);
    paperdoll->setAddons(1);
    paperdoll->setOpacity(0.5f);
    paperdoll->setShader("gold");
    std::vector<RecordedDraw> draws;
    record(DrawPoolType::MAP, [&] {
        paperdoll->draw(kDollDest, 0, false, true, true, Color::white, nullptr);
        g_things.getRawThingType(kDollLayered, ThingCategoryCreature)->draw(kDollDest, 0, 0, 0, 0, 0, Color::white);
    });
    draws = m_recorder.takeDraws();
    EXPECT_EQ(patterns(draws), "0000 0010 0000");
    for (size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FLOAT_EQ(draws[row].opacity, 0.5f);
        EXPECT_EQ(draws[row].shader, gold);
    }
    EXPECT_FLOAT_EQ(draws[2].opacity, 1.0f) << "only the paperdoll's own draws";
    EXPECT_EQ(draws[2].shader, nullptr);
}

// The light pass runs on another task beside the floor pass: it draws the phase the floor pass drew last and
// leaves the paperdoll's clock alone, so a paperdoll whose light is drawn steps as one whose light is not.
TEST_F(PaperdollDraw, TheLightPassLeavesThePaperdollsClockToTheFloorPass)
{
    const PaperdollPtr lit = paperdollOf(kDollAnimated);
    const PaperdollPtr dark = lit->clone();
    NoDollLights lights;
    struct Step
    {
        int64_t advance;
        int phase;
    };
    // Four phases of 100 ms, the light drawn 60 ms after each floor draw: the light at 410 ms is past the
    // cycle's end, where only the floor pass at 450 ms may begin it again.
    const std::vector<Step> steps = {{0, 0}, {90, 1}, {140, 3}, {40, 3}, {60, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advance);
        advanceClock(step.advance);
        const std::vector<RecordedDraw> floor = drawn(*lit);
        ASSERT_EQ(floor.size(), 1u);
        EXPECT_EQ(floor[0].call.phase, step.phase);
        EXPECT_EQ(drawn(*dark)[0].call.phase, step.phase);
        advanceClock(60);
        record(DrawPoolType::LIGHT, [&] { lit->drawLight(kDollDest, false, &lights); });
        const std::vector<RecordedDraw> light = m_recorder.takeDraws();
        ASSERT_EQ(light.size(), 1u);
        EXPECT_FALSE(light[0].call.drawThings);
        EXPECT_EQ(light[0].call.phase, step.phase);
    }
}

} // namespace
