/*
 * Exercises AnimatedText on a manual clock: how numbers add up, how long a text stays on the map,
 * how it rises, drifts and fades, when it is left undrawn, and what scripts read from it. Texts
 * made by shown() go through g_map, and the dispatcher takes them off only when a test polls it.
 * The other tests build a text directly and start its life with onAppear(). Places and colours are
 * read from placement(), which answers with an optional, so nothing has to be drawn.
 */
#include "client/game-objects/animatedtext.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/luaengine/luainterface.h"
#include "support/manualclock.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTextRed = 180;
constexpr int kTextGreen = 30;
const Position kTextSquare{100, 100, 7};
const Point kTextDest(100, 100);
const Rect kTextScreen(0, 0, 800, 600);

// Texts on the map's text dispatcher, polled by the test, with the frame clock in the test's hands and the
// application not optimising unless a test says so. The game setup's texts live 1,000 ms.
class AnimatedTextTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_textDispatcher.init();
        // An optimising application halves the life of a text to 500 ms, and the ages in most
        // tests count on the full 1,000.
        g_app.optimize(false);
        g_map.init();
        // The ages below, such as 400 ms for a merge or 833 ms for the fade, are derived from this
        // duration. A failure here keeps the test body from running at all.
        ASSERT_EQ(g_gameConfig.getAnimatedTextDuration(), 1000);
    }
    // The optimise flag and the text scale sit in the global g_app and would carry over into later
    // tests, so both are set back. The map is emptied while the text dispatcher still runs, and
    // the base goes last.
    void TearDown() override
    {
        g_map.clean();
        g_app.optimize(true);
        g_app.setAnimatedTextScale(1.0f);
        g_textDispatcher.shutdown();
        GameScriptTest::TearDown();
    }

    // A text shown on the square from now on, put there through the map.
    static AnimatedTextPtr shown(const std::string& text, int color = kTextRed)
    {
        auto made = std::make_shared<AnimatedText>(text, color);
        g_map.addAnimatedText(made, kTextSquare);
        // The poll comes before the clock moves, so whatever the map queued for the text runs at
        // age 0 and later ages count from here.
        g_textDispatcher.poll();
        return made;
    }

    ManualClock clock;
};

// A merge needs equal colours, a receiver of at most 400 ms and two texts that read as 64-bit
// numbers. An empty receiver counts as 0, so it takes "5" and shows "5". The receiver "-1-2"
// counts as -1, giving -1 + 3 = 2, while "1-2" is refused. Sums past either end of the signed
// 64-bit range are refused instead of wrapping.
TEST_F(AnimatedTextTest, NumbersOfOneColourAddUpWhileTheReceiverIsYoung)
{
    struct Case
    {
        const char* receiver;
        const char* other;
        int otherColor;
        int64_t age;
        bool merged;
        // The receiver's text after the attempt; a refused merge must leave it as it was.
        const char* result;
    };
    // Young means no older than 1,000 / 2.5 = 400 ms.
    const std::vector<Case> cases = {
        {"12", "12", kTextRed, 0, true, "24"},
        {"24", "-5", kTextRed, 400, true, "19"},
        {"-1-2", "3", kTextRed, 0, true, "2"},
        {"", "5", kTextRed, 0, true, "5"},
        {"1-2", "3", kTextRed, 0, false, "1-2"},
        {"12", "1-2", kTextRed, 0, false, "12"},
        {"12", "12a", kTextRed, 0, false, "12"},
        {"heal", "12", kTextRed, 0, false, "heal"},
        {"12", "12", kTextGreen, 0, false, "12"},
        {"12", "12", kTextRed, 401, false, "12"},
        {"9223372036854775807", "1", kTextRed, 0, false, "9223372036854775807"},
        {"-9223372036854775808", "-1", kTextRed, 0, false, "-9223372036854775808"},
        {"9223372036854775807", "-1", kTextRed, 0, true, "9223372036854775806"},
        {"99999999999999999999", "1", kTextRed, 0, false, "99999999999999999999"},
        {"1", "99999999999999999999", kTextRed, 0, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.receiver << "\" takes \"" << c.other << '"');
        auto receiver = std::make_shared<AnimatedText>(c.receiver, kTextRed);
        // Starts the receiver's age. The other text never appears, so only the receiver's age can
        // decide the outcome.
        receiver->onAppear();
        clock.advance(c.age);
        const AnimatedText other(c.other, c.otherColor);
        EXPECT_EQ(receiver->merge(other), c.merged);
        EXPECT_EQ(receiver->getText(), c.result);
    }
}

TEST_F(AnimatedTextTest, ATextLeavesTheMapAfterItsLifeHalvedWhileTheApplicationOptimises)
{
    for (const bool optimizing : {false, true}) {
        SCOPED_TRACE(optimizing);
        // Set before the text is added, so that its whole life passes under one setting.
        g_app.optimize(optimizing);
        const int64_t life = optimizing ? 500 : 1000;
        const AnimatedTextPtr text = shown("heal");
        ASSERT_EQ(g_map.getAnimatedTexts(), std::vector<AnimatedTextPtr>{text});
        EXPECT_EQ(text->getPosition(), kTextSquare);
        // Two polls pin the end to the millisecond: at 999 ms (499 when optimising) the text is
        // still there, one later it is gone.
        clock.advance(life - 1);
        g_textDispatcher.poll();
        EXPECT_EQ(g_map.getAnimatedTexts().size(), 1u);
        clock.advance(1);
        g_textDispatcher.poll();
        EXPECT_TRUE(g_map.getAnimatedTexts().empty());
    }
}

// Over its 1,000 ms the text climbs 48 pixels, from 8 below the point to 40 above it, with its own
// offset of -2 on top. With the feature it also moves 12 pixels left.
TEST_F(AnimatedTextTest, ATextRisesFromBelowItsSquareAndDriftsLeftWithTheFeature)
{
    loadDemoFont();
    auto text = std::make_shared<AnimatedText>("1234", kTextRed);
    text->setOffset({3, -2});
    const Size size = text->getTextSize();
    ASSERT_GT(size.width(), 0);
    // Half the width left of 24 pixels right of the point, truncated once.
    const int left = kTextDest.x + 3 + static_cast<int>(24 - size.width() * 0.5f);
    // The scale divides the allowances first (24 becomes 12, 8 becomes 4) and then the finished
    // place: the top is (100 + 4 - 2) / 2 = 51. The text's own offset is not divided beforehand.
    const int leftAtTwice = kTextDest.x + 3 + static_cast<int>(12 - size.width() * 0.5f);
    struct Case
    {
        const char* name;
        bool drift;
        float scale;
        int64_t age;
        Point topLeft;
    };
    // A scale s moves everything to 1 / s of its place.
    const std::vector<Case> cases = {
        {"at the start", false, 1.0f, 0, {left, kTextDest.y + 8 - 2}},
        {"at the end", false, 1.0f, 1000, {left, kTextDest.y + 8 - 2 - 48}},
        {"at the start with the drift", true, 1.0f, 0, {left, kTextDest.y + 8 - 2}},
        {"at the end with the drift", true, 1.0f, 1000, {left - 12, kTextDest.y + 8 - 2 - 48}},
        {"at twice the scale", false, 2.0f, 0, {leftAtTwice / 2, (kTextDest.y + 4 - 2) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_game.setFeature(Mwk::GameAnimatedTextDrift, c.drift);
        g_app.setAnimatedTextScale(c.scale);
        // Appearing again restarts the age, so one text serves all cases.
        text->onAppear();
        clock.advance(c.age);
        const std::optional<AnimatedText::Placement> placed = text->placement(kTextDest, kTextScreen);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->rect, Rect(c.topLeft, size));
    }
}

// The fade covers the last 1,000 / 6 = 167 ms, from about 833 ms on. At 917 ms, 83 ms are left: 83
// / 166.7 = 0.498.
TEST_F(AnimatedTextTest, ATextFadesThroughTheLastSixthOfItsLife)
{
    const AnimatedTextPtr text = shown("7");
    struct Step
    {
        int64_t age;
        float alpha;
    };
    const std::vector<Step> steps = {{0, 1.0f}, {833, 1.0f}, {917, 0.498f}, {1000, 0.0f}};
    for (const Step& step : steps) {
        // The steps are ages, not increments: from 833 to 917 the clock moves by 84 ms.
        clock.advance(step.age - text->getTimer().ticksElapsed());
        const std::optional<AnimatedText::Placement> placed = text->placement(kTextDest, kTextScreen);
        ASSERT_TRUE(placed);
        EXPECT_NEAR(placed->color.a(), step.alpha, 0.003f) << "at " << step.age << " ms";
        // The mask leaves out the alpha, which changes, so the colour itself must stay the same
        // throughout.
        EXPECT_EQ(placed->color.rgba() & 0xFFFFFF, Color::from8bit(kTextRed).rgba() & 0xFFFFFF);
    }
}

TEST_F(AnimatedTextTest, ATextPartlyOutsideTheVisibleRectangleDrawsNothing)
{
    loadDemoFont();
    const AnimatedTextPtr text = shown("1234");
    const Size size = text->getTextSize();
    // The clock stands still in this test, so the text keeps this rectangle and each case can be
    // cut from it to the pixel.
    const Rect exact = text->placement(kTextDest, kTextScreen)->rect;
    struct Case
    {
        const char* name;
        Rect visible;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"exactly inside", exact, true},
        {"one pixel short on the right", Rect(exact.topLeft(), Size(size.width() - 1, size.height())), false},
        {"one pixel short at the bottom", Rect(exact.topLeft(), Size(size.width(), size.height() - 1)), false},
        {"one pixel late on the left", Rect(exact.x1 + 1, exact.y1, size.width(), size.height()), false},
        {"one pixel late at the top", Rect(exact.x1, exact.y1 + 1, size.width(), size.height()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text->placement(kTextDest, c.visible).has_value(), c.drawn);
    }
}

TEST_F(AnimatedTextTest, ScriptsReadTheTextItsOffsetAndColour)
{
    auto text = std::make_shared<AnimatedText>("15", kTextRed);
    text->setOffset({0, 7});
    g_lua.pushObject(text);
    g_lua.setGlobal("text");
    EXPECT_EQ(eval("text:getText() .. ' ' .. text:getOffset().y"), "15 7");
    EXPECT_EQ(eval("text:getClassName()"), "AnimatedText");
    // Lua's global would otherwise keep the text alive past the test.
    run("text = nil");
}

} // namespace
