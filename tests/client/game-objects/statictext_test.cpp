/*
 * Checks the speech bubble: which messages it accepts, how it composes and colours them, when they
 * expire and where the text is placed. Expiry crosses two queues. Updates on the logic dispatcher
 * drop old messages, and the last one posts the bubble's removal to the text dispatcher. The tests
 * therefore move the clock, pump the first queue and poll the second, and read from the bubble's
 * reference count whether work is still pending.
 */
#include "client/game-objects/statictext.h"
#include "client/game/gamescripttest.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "support/dispatcherpump.h"
#include "support/logcapture.h"
#include "support/manualclock.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Modes are passed as raw bytes. 1 and 3 put a line with the speaker's name above the text, 44
// shows the messages alone.
constexpr uint8_t kSay = 1;
constexpr uint8_t kYell = 3;
constexpr uint8_t kMonsterSay = 44;

// A bubble on the logic dispatcher of the test, with the frame clock in the test's hands and the application
// not optimising unless a test says so.
class StaticTextTest : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        // The dispatchers are up before the bubble is made, since adding a message schedules work
        // on them.
        m_pump.emplace();
        g_textDispatcher.init();
        g_app.optimize(false);
        text = std::make_shared<StaticText>();
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse, letting go of the bubble while the dispatchers still
        // exist.
        text.reset();
        // The application object is global, so the optimising flag and the text scale are put back
        // for whatever test runs next.
        g_app.optimize(true);
        g_app.setStaticTextScale(1.0f);
        g_textDispatcher.shutdown();
        m_pump.reset();
        GameScriptTest::TearDown();
    }

    // How long a lone message lasts: the time until its bubble is removed from the map, in steps of 500 ms.
    int64_t lifetimeOf(const std::string& message, uint8_t mode)
    {
        auto bubble = std::make_shared<StaticText>();
        const int64_t start = clock.millis();
        EXPECT_TRUE(bubble->addMessage("Ann", mode, message));
        // Ends when only the local pointer is left. The cap of 100 steps, 50 seconds, turns a
        // bubble that is never released into a wrong lifetime instead of an endless loop.
        for (int step = 0; step < 100 && pendingHolders(bubble) > 0; ++step) {
            clock.advance(500);
            pump();
            // Polled after the pump, so that a removal posted in this step also runs in this step
            // and adds no extra 500 ms.
            g_textDispatcher.poll();
        }
        return clock.millis() - start;
    }
    // The pending work that holds the bubble: its update on the logic dispatcher, or its removal from the map
    // on the text dispatcher.
    static long pendingHolders(const std::shared_ptr<StaticText>& bubble) { return bubble.use_count() - 1; }

    void pump() { m_pump->pump(); }

    // Declared before the bubble, so it is in place before any message is timed and outlives the
    // bubble.
    ManualClock clock;
    std::shared_ptr<StaticText> text;

private:
    std::optional<DispatcherPump> m_pump;
};

struct DurationCase
{
    const char* name;
    size_t bytes;
    uint8_t mode;
    bool optimizing;
    int64_t lifetime;
};

TEST_F(StaticTextTest, AMessageLastsByItsLengthDoubledWhenYelledHalvedWhileOptimizing)
{
    // 100 bytes last 6000 ms, which is 60 ms a byte. 10 bytes would come to 600 ms and are raised
    // to the minimum of 3000. Yelling doubles 6000 to 12000, and optimising halves that to 6000
    // again.
    const std::vector<DurationCase> cases = {
        {"10 bytes, the minimum", 10, kSay, false, 3000},
        {"100 bytes", 100, kSay, false, 6000},
        {"100 bytes yelled", 100, kYell, false, 12000},
        {"100 bytes yelled while optimizing", 100, kYell, true, 6000},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.optimize(c.optimizing);
        // The lifetime is measured in steps of 500 ms.
        EXPECT_EQ(lifetimeOf(std::string(c.bytes, 'a'), c.mode), c.lifetime);
    }
}

TEST_F(StaticTextTest, ABubbleKeepsOneSpeakerAndModeWhileItShowsMessages)
{
    ASSERT_TRUE(text->addMessage("Ann", kSay, "hello"));
    EXPECT_FALSE(text->addMessage("Bob", kSay, "hi"));
    // The speaker is the same here, so it is the mode alone that refuses the message.
    EXPECT_FALSE(text->addMessage("Ann", kYell, "HELLO"));
    // Refused messages leave no trace in the text. A caller that gets false needs another bubble
    // for them.
    EXPECT_EQ(text->getText(), "Ann says:\nhello");
    EXPECT_TRUE(text->addMessage("Ann", kSay, "again"));
    EXPECT_EQ(text->getName(), "Ann");
    EXPECT_EQ(text->getMessageMode(), kSay);
}

TEST_F(StaticTextTest, TheTwelfthMessageDropsTheOldest)
{
    std::string expected;
    for (int i = 1; i <= 12; ++i) {
        // The clock stands still, so nothing expires and the drop comes from the count alone:
        // eleven messages are kept.
        ASSERT_TRUE(text->addMessage("Ann", kMonsterSay, "m" + std::to_string(i)));
        // The expected text begins at m2, without a line break before it, because m1 is the one
        // dropped.
        if (i > 1) expected += i > 2 ? "\nm" + std::to_string(i) : "m" + std::to_string(i);
    }
    EXPECT_EQ(text->getText(), expected);
}

struct ComposeCase
{
    uint8_t mode;
    const char* text;
    Color color;
};

TEST_F(StaticTextTest, EachModeHasItsHeaderAndColour)
{
    const std::vector<ComposeCase> cases = {
        {1, "Ann says:\none\ntwo", Color(239, 239, 0, 255)},
        {2, "Ann whispers:\none\ntwo", Color(239, 239, 0, 255)},
        {3, "Ann yells:\none\ntwo", Color(239, 239, 0, 255)},
        {44, "one\ntwo", Color(254, 101, 0, 255)},
        {9, "one\ntwo", Color(254, 101, 0, 255)},
        {51, "Ann says:\none\ntwo", Color(95, 247, 247, 255)},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // A bubble holds on to its mode while it shows messages, so each case needs a new one. Two
        // messages show that the header appears once, not per message.
        auto bubble = std::make_shared<StaticText>();
        bubble->addMessage("Ann", c.mode, "one");
        bubble->addMessage("Ann", c.mode, "two");
        EXPECT_EQ(bubble->getText(), c.text);
        EXPECT_EQ(bubble->getColor(), c.color);
    }
}

TEST_F(StaticTextTest, AnUnknownModeIsShownWithoutHeaderInThePreviousColourAndWarned)
{
    // A colour that no known mode in these tests uses, so that keeping it can be told from
    // choosing one.
    text->setColor(Color::blue);
    const std::string log = capturingLog([&] { text->addMessage("Ann", 77, "what"); });
    EXPECT_EQ(log, "WARNING: Unknown speak type: 77\n");
    EXPECT_EQ(text->getText(), "what");
    EXPECT_EQ(text->getColor(), Color::blue);
}

TEST_F(StaticTextTest, UpdatesDropTheOldestAndTheLastPostsTheRemovalFromTheMap)
{
    ASSERT_TRUE(text->addMessage("Ann", kSay, "first"));
    clock.advance(1000);
    ASSERT_TRUE(text->addMessage("Ann", kSay, "second"));
    // First is due at 3000 ms and second, added at 1000, at 4000. The clock is now at 2999, one
    // millisecond short, so both still show.
    clock.advance(1999);
    pump();
    EXPECT_EQ(text->getText(), "Ann says:\nfirst\nsecond");
    clock.advance(1);
    pump();
    EXPECT_EQ(text->getText(), "Ann says:\nsecond");
    // The holder is the update scheduled for the second message.
    EXPECT_EQ(pendingHolders(text), 1);

    clock.advance(999);
    pump();
    g_textDispatcher.poll();
    EXPECT_EQ(pendingHolders(text), 1);
    clock.advance(1);
    pump();
    // The last update leaves the text as it was and hands the removal to the text dispatcher.
    EXPECT_EQ(text->getText(), "Ann says:\nsecond");
    // Still one holder, but now it is the removal waiting in the other queue. Pumping the logic
    // dispatcher once more does not run it; polling the text dispatcher does.
    EXPECT_EQ(pendingHolders(text), 1);
    pump();
    EXPECT_EQ(pendingHolders(text), 1);
    g_textDispatcher.poll();
    EXPECT_EQ(pendingHolders(text), 0);
}

struct RectCase
{
    const char* name;
    float scale;
    Point dest;
    Rect parent;
    // The offset the rectangle moves by from where it stands above the point.
    Point moved;
};

TEST_F(StaticTextTest, TheTextStandsAboveItsPointAndAtItsOwnSizeInsideTheParent)
{
    loadDemoFont();
    text->setFont("sans-11");
    text->setText("Ann says:\nhello there");
    // An empty parent switches off the fitting, which gives the plain position to compare with.
    const Rect free = text->textRect({200, 200}, Rect());
    ASSERT_TRUE(free.isValid());
    const int w = free.width(), h = free.height();
    // The text is centred 20 to the right of the point, and its last row is 4 below it. Edges are
    // inclusive, so h rows ending at 204 begin at 205 - h.
    EXPECT_EQ(free.x1, 200 + 20 - w / 2);
    EXPECT_EQ(free.y2, 200 + 5 - 1);
    EXPECT_EQ(free.y1, 200 + 5 - h);

    // At scale 1 the rectangle is pushed back inside. With y 600 the bottom edge is 604 and the
    // last row of the parent 599, hence -5; at the origin the left edge is 20 - w / 2 and the top
    // 5 - h, and both move to 0. At scale 2 nothing is pushed, even though the text sticks out.
    const std::vector<RectCase> cases = {
        {"inside", 1.0f, {200, 200}, Rect(0, 0, 800, 600), {0, 0}},
        {"past the right and bottom", 1.0f, {790, 600}, Rect(0, 0, 800, 600), {799 - (790 + 20 - w / 2 + w - 1), -5}},
        {"past the left and top", 1.0f, {0, 0}, Rect(0, 0, 800, 600), {w / 2 - 20, h - 5}},
        {"at another scale", 2.0f, {0, 0}, Rect(0, 0, 800, 600), {0, 0}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_app.setStaticTextScale(c.scale);
        // Measured at the same scale as the fitted one, so the difference is the push alone and
        // not the scaled offset.
        const Rect unmoved = text->textRect(c.dest, Rect());
        const Rect rect = text->textRect(c.dest, c.parent);
        EXPECT_EQ(rect.width(), unmoved.width());
        EXPECT_EQ(rect.x1 - unmoved.x1, c.moved.x);
        EXPECT_EQ(rect.y1 - unmoved.y1, c.moved.y);
    }
    g_app.setStaticTextScale(2.0f);
    const Rect scaled = text->textRect({0, 0}, Rect());
    // The offset of 20, 5 is divided by the scale to 10 and, in whole numbers, 2, which makes the
    // last row 1. The width is not scaled.
    EXPECT_EQ(scaled.x1, 10 - w / 2);
    EXPECT_EQ(scaled.y2, 1);
}

TEST_F(StaticTextTest, AsStaticTextNeedsASharedOwner)
{
    EXPECT_EQ(text->asStaticText(), text);
    StaticText unshared;
    // The bubble finds its owner through shared_from_this, so one on the stack has none and
    // throws.
    EXPECT_THROW(unshared.asStaticText(), std::bad_weak_ptr);
}

TEST_F(StaticTextTest, ScriptsCreateBubblesAndReadTheirColour)
{
    // Bob's message is refused because Ann's is still showing; scripts get that answer as a
    // boolean.
    run(R"(
        bubble = StaticText.create()
        added = bubble:addMessage('Ann', 44, 'roar')
        refused = bubble:addMessage('Bob', 44, 'meow')
    )");
    EXPECT_EQ(eval("added and not refused"), "true");
    // A colour reaches Lua as a table of channels from 0 to 255.
    const char* channels = "(function(c) return c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a end)(bubble:getColor())";
    EXPECT_EQ(eval(channels), "254,101,0,255");
    run("bubble:setColor('#102030') bubble:setText('sign')");
    // The hexadecimal pairs 10, 20 and 30 are 16, 32 and 48, and a colour given without alpha is
    // opaque.
    EXPECT_EQ(eval(channels), "16,32,48,255");
    // Clearing the global is not enough: Lua keeps its reference until the collector runs, so it
    // is run here, before the dispatchers shut down.
    run("bubble = nil collectgarbage()");
}

} // namespace
