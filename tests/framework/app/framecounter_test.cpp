#include "framework/app/framecounter.h"

#include <gtest/gtest.h>

namespace {

// A clock that only the sleeps and the frames' own work move on.
int64_t s_now = 0;
int64_t s_slept = 0;
int64_t fakeMicros()
{
    return s_now;
}
void fakeSleep(int64_t us)
{
    s_slept += us;
    s_now += us;
}

class FrameCounterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_now = 5'000'000;
        s_slept = 0;
    }
    static FrameCounter counter() { return FrameCounter({fakeMicros, fakeSleep}); }

    // Runs frames of the given length (work between updates) until update reports a second.
    static int framesUntilASecond(FrameCounter& counter, int64_t frameMicros)
    {
        for (int frame = 1; frame < 10'000; ++frame) {
            s_now += frameMicros;
            if (counter.update()) return frame;
        }
        return -1;
    }
};

TEST_F(FrameCounterTest, PacesToTheLimitEndingEachFrameAMillisecondEarly)
{
    FrameCounter render = counter();
    framesUntilASecond(render, 0);
    // 1,000,000 / 60 = 16,666 us per frame, less the 1 ms margin.
    EXPECT_NEAR(render.getFps(), 1'000'000 / (16'666 - 1'000), 1);

    render.setMaxFps(100);
    render.resetTargetFps();
    s_slept = 0;
    render.update();
    EXPECT_EQ(s_slept, 10'000 - 1'000);

    render.setMaxFps(0);
    s_slept = 0;
    for (int i = 0; i < 50; ++i)
        render.update();
    EXPECT_EQ(s_slept, 0) << "no limit, no sleep";
}

TEST_F(FrameCounterTest, TheLowerOfTheTargetAndTheCapThatAreSetPacesTheFrames)
{
    struct Case
    {
        uint16_t targetFps;
        uint16_t maxFps;
        int limit;
    };
    // The script's cap holds under the default target, and a target below the cap is not raised by it.
    for (const Case c : {Case{60, 30, 30}, Case{60, 0, 60}, Case{0, 30, 30}, Case{30, 60, 30}, Case{100, 100, 100}}) {
        SCOPED_TRACE(testing::Message() << "target " << c.targetFps << ", cap " << c.maxFps);
        FrameCounter render = counter();
        render.setTargetFps(c.targetFps);
        render.setMaxFps(c.maxFps);
        // Frames that take no time of their own: only the pacing's sleeps move the clock.
        ASSERT_GT(framesUntilASecond(render, 0), 0);
        // Each frame ends a millisecond before its period.
        EXPECT_NEAR(render.getFps(), 1'000'000 / (1'000'000 / c.limit - 1'000), 1);
    }
}

TEST_F(FrameCounterTest, AFrameLongerThanThePeriodDoesNotSleep)
{
    FrameCounter render = counter();
    s_now += 20'000;
    render.update();
    EXPECT_EQ(s_slept, 0);
}

TEST_F(FrameCounterTest, TheLogicRateIsTwiceTheRenderRateWithinSixtyAndTwoHundredForty)
{
    struct Case
    {
        uint16_t renderFps;
        uint16_t logicFps;
    };
    for (const Case c : {Case{20, 60}, Case{30, 60}, Case{100, 200}, Case{120, 240}, Case{200, 240}}) {
        SCOPED_TRACE(c.renderFps);
        FrameCounter render = counter();
        FrameCounter logic = counter();
        render.resetTargetFps();
        // Unlimited frames, so that the fps-th frame ends just after the second.
        framesUntilASecond(render, 1'002'000 / c.renderFps);
        ASSERT_EQ(render.getFps(), c.renderFps);
        logic.retuneFrom(render);
        EXPECT_EQ(logic.getTargetFps(), c.logicFps);
    }
}

TEST_F(FrameCounterTest, ASecondIsCountedOnlyAfterMoreThanAThousandMilliseconds)
{
    FrameCounter render = counter();
    render.resetTargetFps();
    // Exactly 1,000 ms in ten frames is not yet a second.
    for (int i = 0; i < 10; ++i) {
        s_now += 100'000;
        EXPECT_FALSE(render.update());
    }
    s_now += 1'000;
    EXPECT_TRUE(render.update());
    EXPECT_EQ(render.getFps(), 11);
}

} // namespace
