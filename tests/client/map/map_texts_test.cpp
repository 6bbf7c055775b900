#include "client/game-objects/animatedtext.h"
#include "client/game-objects/statictext.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/luaengine/luainterface.h"
#include "support/manualclock.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMapTextRed = 180;
constexpr uint8_t kMapTextSay = 1;
const Position kMapTextSquare{100, 100, 7};
const Position kMapTextNextSquare{101, 100, 7};

// The map's text lists on the text dispatcher, polled by the test, with the frame clock in the test's hands.
// The game setup's animated texts live 1,000 ms.
class MapTextsTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_textDispatcher.init();
        g_app.optimize(false);
    }
    void TearDown() override
    {
        g_map.cleanTexts();
        g_app.setDrawTexts(true);
        g_app.setDrawAnimatedTexts(true);
        g_app.optimize(true);
        g_textDispatcher.shutdown();
        GameScriptTest::TearDown();
    }

    static AnimatedTextPtr animated(const std::string& text, const Position& square = kMapTextSquare)
    {
        auto made = std::make_shared<AnimatedText>(text, kMapTextRed);
        g_map.addAnimatedText(made, square);
        g_textDispatcher.poll();
        return made;
    }
    // A sign as tiles make them: a text of no speaker, message mode 0.
    static StaticTextPtr sign(const Position& square)
    {
        auto made = std::make_shared<StaticText>();
        made->setText("sign");
        g_map.addStaticText(made, square);
        return made;
    }
    static StaticTextPtr speech(const std::string& name, const std::string& message, const Position& square = kMapTextSquare)
    {
        auto made = std::make_shared<StaticText>();
        made->addMessage(name, kMapTextSay, message);
        g_map.addStaticText(made, square);
        return made;
    }

    ManualClock clock;
};

TEST_F(MapTextsTest, TheApplicationsSwitchesDecideWhichTextsTheMapTakes)
{
    struct Case
    {
        bool texts;
        bool animatedTexts;
        size_t animatedTaken;
        size_t staticTaken;
    };
    const std::vector<Case> cases = {{true, true, 1, 1}, {true, false, 0, 1}, {false, true, 0, 0}, {false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texts " << c.texts << ", animated texts " << c.animatedTexts);
        g_app.setDrawTexts(c.texts);
        g_app.setDrawAnimatedTexts(c.animatedTexts);
        animated("heal");
        sign(kMapTextSquare);
        g_textDispatcher.poll();
        EXPECT_EQ(g_map.getAnimatedTexts().size(), c.animatedTaken);
        EXPECT_EQ(g_map.getStaticTexts().size(), c.staticTaken);
        g_map.cleanTexts();
    }
}

TEST_F(MapTextsTest, ANumberMergedIntoOneOnItsSquareAddsNoText)
{
    const AnimatedTextPtr first = animated("12");
    animated("12", kMapTextNextSquare);
    animated("12");
    ASSERT_EQ(g_map.getAnimatedTexts().size(), 2u);
    EXPECT_EQ(first->getText(), "24");
    EXPECT_EQ(g_map.getAnimatedTexts()[1]->getText(), "12");
}

TEST_F(MapTextsTest, ATextStackedOnAYoungOneOfItsSquareStartsBelowIt)
{
    struct Case
    {
        Point previousOffset;
        int64_t previousAge;
        Point offset;
    };
    // int(12 - age x 48 / 1000) is added while the previous text is younger than a quarter of its life, and
    // the result is kept at 12 or above it on screen.
    const std::vector<Case> cases = {
        {{0, 0}, 100, {0, 7}}, {{4, 7}, 0, {4, 12}}, {{0, -20}, 0, {0, -8}}, {{2, 5}, 250, {2, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.previousAge << " ms on (" << c.previousOffset.x << ", "
                                        << c.previousOffset.y << ")");
        animated("older");
        const AnimatedTextPtr previous = animated("previous");
        previous->setOffset(c.previousOffset);
        animated("elsewhere", kMapTextNextSquare);
        clock.advance(c.previousAge);
        const AnimatedTextPtr stacked = animated("stacked");
        EXPECT_EQ(stacked->getOffset(), c.offset);
        EXPECT_EQ(g_map.getAnimatedTexts().back(), stacked);
        g_map.cleanTexts();
    }
}

TEST_F(MapTextsTest, ASpeakerAddsToItsBubbleOnTheSquare)
{
    const StaticTextPtr bubble = speech("Ann", "hello");
    speech("Bob", "hi");
    speech("Ann", "again");
    speech("Ann", "elsewhere", kMapTextNextSquare);
    g_textDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);
    EXPECT_EQ(bubble->getText(), "Ann says:\nhello\nagain");
    EXPECT_EQ(bubble->getPosition(), kMapTextSquare);
    EXPECT_EQ(g_map.getStaticTexts()[2]->getPosition(), kMapTextNextSquare);
}

TEST_F(MapTextsTest, CleaningASquareRemovesItsSignsOnceAndKeepsSpeech)
{
    // Speech first: a bubble without messages would take the speech in.
    const StaticTextPtr spoken = speech("Ann", "hello");
    sign(kMapTextSquare);
    const StaticTextPtr nextDoor = sign(kMapTextNextSquare);
    g_textDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 3u);

    // A sign put up between the cleanings lands after the one clean-up queued, so only a second clean-up
    // would take it down.
    g_map.scheduleStaticTextCleanup(kMapTextSquare);
    const StaticTextPtr putUpBetween = sign(kMapTextSquare);
    g_map.scheduleStaticTextCleanup(kMapTextSquare);
    g_map.scheduleStaticTextCleanup(kMapTextSquare);
    g_textDispatcher.poll();
    EXPECT_EQ(g_map.getStaticTexts(), (std::vector<StaticTextPtr>{spoken, nextDoor, putUpBetween}));

    g_map.scheduleStaticTextCleanup(kMapTextSquare);
    g_textDispatcher.poll();
    EXPECT_EQ(g_map.getStaticTexts(), (std::vector<StaticTextPtr>{spoken, nextDoor}));
}

TEST_F(MapTextsTest, RemovalsAnswerWhetherTheMapHeldTheText)
{
    const AnimatedTextPtr rising = animated("heal");
    const StaticTextPtr standing = sign(kMapTextSquare);
    g_textDispatcher.poll();
    EXPECT_FALSE(g_map.removeStaticText(std::make_shared<StaticText>()));
    EXPECT_FALSE(g_map.removeAnimatedText(std::make_shared<AnimatedText>()));
    EXPECT_TRUE(g_map.removeStaticText(standing));
    EXPECT_FALSE(g_map.removeStaticText(standing));
    EXPECT_TRUE(g_map.removeAnimatedText(rising));
    EXPECT_TRUE(g_map.getAnimatedTexts().empty());
    EXPECT_TRUE(g_map.getStaticTexts().empty());
}

TEST_F(MapTextsTest, ScriptsAddTextsAndCleanThemAll)
{
    run(R"(
        local bubble = StaticText.create()
        bubble:setText('for sale')
        g_map.addStaticText(bubble, {x = 100, y = 100, z = 7})
    )");
    auto rising = std::make_shared<AnimatedText>("heal", kMapTextRed);
    g_lua.pushObject(rising);
    g_lua.setGlobal("rising");
    run("g_map.addAnimatedText(rising, {x = 100, y = 100, z = 7}); rising = nil");
    g_textDispatcher.poll();
    ASSERT_EQ(g_map.getStaticTexts().size(), 1u);
    EXPECT_EQ(g_map.getStaticTexts()[0]->getText(), "for sale");
    ASSERT_EQ(g_map.getAnimatedTexts(), std::vector<AnimatedTextPtr>{rising});

    run("g_map.cleanTexts()");
    EXPECT_TRUE(g_map.getStaticTexts().empty());
    EXPECT_TRUE(g_map.getAnimatedTexts().empty());
}

} // namespace
