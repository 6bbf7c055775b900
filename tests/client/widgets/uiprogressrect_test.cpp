/*
 * Runs a countdown widget against a test clock and checks its events, text, elapsed time, drawing
 * and lifetime. Calling start() sends a first update and leaves the next one pending in the
 * dispatcher; advance() moves the clock and poll() lets due updates run, so both are needed before
 * anything happens. Updates and the finish land in the Lua table `trail`, which each read empties.
 * The pending update keeps a running countdown alive, so the lifetime tests end it in different
 * ways and watch it through a weak pointer.
 */
#include "client/widgets/uiprogressrect.h"
#include "progresswidgettesting.h"

namespace {

using Lines = std::vector<std::string>;

// A countdown visible to scripts as `bar`, whose events go to `trail`.
class ProgressRectTest : public ProgressWidgetTest
{
protected:
    void SetUp() override
    {
        ProgressWidgetTest::SetUp();
        bar = place<UIProgressRect>({10, 10, 40, 20});
        bar->setBackgroundColor(Color::red);
        expose("bar", bar);
        run(R"(
            bar.onProgressUpdate = function(self, percent, remaining, elapsed)
                table.insert(trail, string.format('update:%.1f,%d,%d', percent, remaining, elapsed))
            end
            bar.onProgressFinish = function(self) table.insert(trail, 'finish') end
        )");
    }
    // A pending update and the countdown hold each other until the countdown ends.
    void TearDown() override
    {
        bar->stop();
        ProgressWidgetTest::TearDown();
    }
    std::shared_ptr<UIProgressRect> bar;
};

TEST(ProgressRectTimeText, ShowsSecondsWithFewerDecimalsAsTheyGrow)
{
    struct Case
    {
        uint32_t remaining;
        const char* text;
    };
    // Below one second there are two decimals, below ten seconds one, from there on none. The
    // choice follows the milliseconds and not the rounded text, so 999 shows 1.00s and 9999 shows
    // 10.0s. No time left gives no text.
    for (const Case& c : {Case{0, ""}, Case{1, "0.00s"}, Case{999, "1.00s"}, Case{1500, "1.5s"}, Case{9999, "10.0s"},
                          Case{10000, "10s"}, Case{61499, "61s"}})
        EXPECT_EQ(UIProgressRect::formatRemaining(c.remaining), c.text) << c.remaining;
}

TEST_F(ProgressRectTest, ZeroDurationFinishesAtOnceWithoutRunning)
{
    // Leftover text makes it visible that finishing clears it.
    bar->setText("old");
    bar->start();
    EXPECT_EQ(trail(), "update:100.0,0,0 finish");
    EXPECT_EQ(bar->getPercent(), 100.0f);
    EXPECT_EQ(bar->getText(), "");
    // Had start() left an update pending, it would run here and add to the trail.
    advance(500);
    poll();
    EXPECT_EQ(trail(), "");
}

TEST_F(ProgressRectTest, CountsDownEveryHundredMillisecondsUntilItFinishes)
{
    bar->setDuration(1500);
    bar->start();
    EXPECT_EQ(trail(), "update:0.0,1500,0");
    EXPECT_EQ(bar->getText(), "1.5s");

    // One millisecond short of the interval nothing is due. At 100 ms the percentage is 100 / 1500
    // = 6.7.
    advance(99);
    poll();
    EXPECT_EQ(trail(), "");
    advance(1);
    poll();
    EXPECT_EQ(trail(), "update:6.7,1400,100");
    EXPECT_EQ(bar->getText(), "1.4s");

    // A poll that comes late makes one update, not one for each interval missed. Elapsed time
    // stops at the duration, so the 2100 ms that have passed are reported as 1500.
    advance(2000);
    poll();
    EXPECT_EQ(trail(), "update:100.0,0,1500 finish");
    EXPECT_EQ(bar->getText(), "");
    EXPECT_EQ(bar->getTimeElapsed(), 1500u);
}

TEST_F(ProgressRectTest, ACountdownStillRunningIsFreedWhenTheDispatcherShutsDown)
{
    auto countdown = std::make_shared<UIProgressRect>();
    const std::weak_ptr<UIProgressRect> watched = countdown;
    countdown->setDuration(1000);
    countdown->start();
    // This drops the test's reference and the collection drops what Lua no longer uses, leaving
    // the pending update as the holder.
    countdown.reset();
    g_lua.collectGarbage();
    ASSERT_FALSE(watched.expired()) << "its pending update holds it";

    g_dispatcher.shutdown();
    g_lua.collectGarbage();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ProgressRectTest, DestroyingARunningCountdownFreesItAtOnce)
{
    auto countdown = std::make_shared<UIProgressRect>();
    // The countdown joins the widget tree so that destroy() also has to detach it from a parent.
    root()->addChild(countdown);
    const std::weak_ptr<UIProgressRect> watched = countdown;
    countdown->setDuration(1000);
    countdown->start();
    countdown->destroy();
    countdown.reset();
    g_lua.collectGarbage();
    EXPECT_TRUE(watched.expired()) << "no pending update may hold a destroyed countdown";
}

TEST_F(ProgressRectTest, StopKeepsTheElapsedTimeOfTheLastUpdate)
{
    bar->setDuration(1000);
    bar->start();
    advance(100);
    poll();
    advance(60);
    // While running, the elapsed time comes from the clock: 100 ms at the update and 60 since.
    // Stopping falls back to the value of the last update, so the 60 ms are lost.
    EXPECT_EQ(bar->getTimeElapsed(), 160u);
    bar->stop();
    EXPECT_EQ(bar->getTimeElapsed(), 100u);
    advance(500);
    poll();
    EXPECT_EQ(trail(), "update:0.0,1000,0 update:10.0,900,100");
}

TEST_F(ProgressRectTest, HidingTheTimeClearsTheTextAndShowingItAgainRestoresIt)
{
    bar->setDuration(3000);
    bar->start();
    bar->showTime(false);
    EXPECT_EQ(bar->getText(), "");
    // Updates go on while the time is hidden, so showing it again gives the present 2900 ms and
    // not the 3000 from before.
    advance(100);
    poll();
    EXPECT_EQ(bar->getText(), "");
    bar->showTime(true);
    EXPECT_EQ(bar->getText(), "2.9s");
}

TEST_F(ProgressRectTest, WipeCoversWhatIsStillToRunClockwiseFromTheTop)
{
    // Padding rect 10,10 .. 49,29: centre 29,19.
    struct Case
    {
        float percent;
        Lines corners;
    };
    // Each triangle runs from the centre to a stretch of the border, split at the corners. As the
    // percentage grows, triangles go from the front of the list, the top right first. At 93.75 a
    // sixteenth remains, a single one between x 19 and the top centre. Right and bottom read 50
    // and 30 because the padding rect's ends are inclusive.
    for (const Case& c : {
             Case{0,
                  {"triangle[29,19;50,10;29,10]", "triangle[29,19;50,30;50,10]", "triangle[29,19;10,30;50,30]",
                   "triangle[29,19;10,10;10,30]", "triangle[29,19;29,10;10,10]"}},
             Case{50, {"triangle[29,19;10,30;32,30]", "triangle[29,19;10,10;10,30]", "triangle[29,19;29,10;10,10]"}},
             Case{93.75f, {"triangle[29,19;29,10;19,10]"}},
             Case{100, {}},
         }) {
        bar->setPercent(c.percent);
        EXPECT_EQ(drawTriangles(bar), c.corners) << c.percent;
    }
    bar->setPercent(0);
    // The colour count reads the last recording, which was empty at 100 percent, so the full wipe
    // is drawn again first.
    drawTriangles(bar);
    EXPECT_EQ(countColoured(Color::red), 5);

    bar->showProgress(false);
    EXPECT_EQ(drawTriangles(bar), Lines{});
}

TEST_F(ProgressRectTest, PercentIsClampedAndStyleKeysSetTheCountdown)
{
    for (const auto& [given, stored] : {std::pair{150.0f, 100.0f}, {-5.0f, 0.0f}, {42.5f, 42.5f}}) {
        bar->setPercent(given);
        EXPECT_EQ(bar->getPercent(), stored) << given;
    }

    bar->applyStyle(style("  percent: 30\n  duration: 2500\n  show-time: false\n  show-progress: false\n"));
    EXPECT_EQ(bar->getPercent(), 30.0f);
    EXPECT_EQ(bar->getDuration(), 2500u);
    // The countdown starts with both displays off, so neither the text nor the wipe may appear
    // although time is left.
    bar->start();
    EXPECT_EQ(bar->getText(), "");
    EXPECT_EQ(drawTriangles(bar), Lines{});
}

TEST_F(ProgressRectTest, ANotANumberPercentFromAScriptIsRefused)
{
    bar->setPercent(30);
    // In Lua 0/0 is not a number. Comparisons with it are false, so clamping to 0 through 100
    // would not catch it and it has to be refused separately.
    const std::string log = capturingLog([&] { run("bar:setPercent(0/0)"); });
    EXPECT_EQ(bar->getPercent(), 30.0f);
    EXPECT_THAT(log, testing::HasSubstr("ignored the percent"));
}

TEST_F(ProgressRectTest, AStyleValueOfTheWrongTypeStopsTheKeysAfterIt)
{
    // Keys are applied in order. The duration before the bad value stays, the percent after it is
    // never reached, and the failure is logged without leaving applyStyle.
    const std::string log =
        capturingLog([&] { bar->applyStyle(style("  duration: 700\n  show-time: maybe\n  percent: 20\n")); });
    EXPECT_THAT(log, testing::HasSubstr("failed to apply style to widget"));
    EXPECT_EQ(bar->getDuration(), 700u);
    EXPECT_EQ(bar->getPercent(), 0.0f);
}

} // namespace
