/*
 * Checks the text of the profiler's reports and when they are made. Each test holds a
 * ProfilerScope, which puts the global g_profiler back to off, its default interval and zero
 * counts, and freezes the clock so that periods are exact. Samples and frames are fed in by hand,
 * and the log lines written since a mark are compared whole. The scope's destructor switches the
 * profiler off again, which itself logs a report if it was on, so lines must be collected before
 * the scope ends.
 */
#include "profilertesting.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Compared character for character, so the column widths count. A report prints it once, which
// also lets a test count reports by it.
const std::string kHeader = "[profiler] zone                         ms/frame  calls/frame   total ms";

TEST(Profiler, AReportPrintsThePeriodTheHeaderAndEachTimedZoneLargestFirst)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    g_profiler.addSample(Profiler::MainPoll, milliseconds(5));
    g_profiler.addSample(Profiler::PoolCompile, milliseconds(3));
    g_profiler.addSample(Profiler::PoolCompile, milliseconds(3));
    for (int frame = 0; frame < 5; ++frame)
        g_profiler.countFrame();
    scope.clock.advance(2000);
    // Compile has 3 + 3 = 6 ms over 5 frames, so 1.2 ms and 2 / 5 = 0.4 calls per frame; the poll
    // has 5 / 5 = 1.0 and 1 / 5 = 0.2. Compile comes first because its total is larger, although
    // it was sampled later. 5 frames in 2 s are 2.5 fps.
    EXPECT_EQ(reportLines(), (std::vector<std::string>{
                                 "[profiler] 5 frames over 2000 ms (2.5 fps)",
                                 kHeader,
                                 "[profiler] pool: compile                  1.2000          0.4        6.0",
                                 "[profiler] main: poll                     1.0000          0.2        5.0",
                             }));
}

TEST(Profiler, WithoutFramesOrTimeTheReportDividesByOne)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    for (int call = 0; call < 4; ++call)
        g_profiler.addSample(Profiler::UITraversal, microseconds(1));
    // No frame was counted and the clock stands still, so both divisors become 1. The 4 calls of 1
    // us make 0.0040 ms per frame, while the total, with one decimal, rounds to 0.0.
    EXPECT_EQ(reportLines(), (std::vector<std::string>{
                                 "[profiler] 1 frames over 1 ms (1000.0 fps)",
                                 kHeader,
                                 "[profiler] ui:  traversal                 0.0040          4.0        0.0",
                             }));

    // The report started a new period: nothing timed since, only the two lines that always come.
    EXPECT_EQ(reportLines(), (std::vector<std::string>{"[profiler] 1 frames over 1 ms (1000.0 fps)", kHeader}));
}

TEST(Profiler, SwitchingLogsOnceEachWayAndSwitchingOffReports)
{
    ProfilerScope scope;
    const LogMark log;
    g_profiler.setEnabled(true);
    // Setting the state it already has changes nothing and logs nothing; the same holds for the
    // second switch-off below.
    g_profiler.setEnabled(true);
    EXPECT_TRUE(g_profiler.isEnabled());
    EXPECT_EQ(profilerLines(log), std::vector<std::string>{"[profiler] on"});

    scope.clock.advance(250);
    const LogMark off;
    g_profiler.setEnabled(false);
    g_profiler.setEnabled(false);
    EXPECT_FALSE(g_profiler.isEnabled());
    // Switching off closes the period with a report: 1 frame in 250 ms is 4.0 fps.
    EXPECT_EQ(profilerLines(off),
              (std::vector<std::string>{"[profiler] off", "[profiler] 1 frames over 250 ms (4.0 fps)", kHeader}));
}

TEST(Profiler, TheRenderLoopReportsWhenTheIntervalHasPassed)
{
    struct Case
    {
        uint32_t interval;
        std::vector<int64_t> steps; // ms the clock moves before each poll
        size_t reports;
    };
    // A report starts the interval anew. With 1000 and steps of 1000, 999 and 1, the first poll
    // reports, the second is 1 ms short and the third reports again, which makes 2.
    const std::vector<Case> cases = {
        {5000, {4999}, 0},
        {5000, {4999, 1}, 1},
        {1000, {1000, 999, 1}, 2},
        {0, {0, 0, 1}, 3}, // every frame, also within one millisecond
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        // Made anew for each case, so that neither the interval nor the time since the last report
        // carries over.
        ProfilerScope scope;
        g_profiler.setReportInterval(c.interval);
        EXPECT_EQ(g_profiler.getReportInterval(), c.interval);
        g_profiler.setEnabled(true);
        const LogMark log;
        for (const int64_t step : c.steps) {
            scope.clock.advance(step);
            g_profiler.poll();
        }
        size_t reports = 0;
        // Counted while `scope` still lives, as its destructor would add one more report to the
        // log.
        for (const std::string& line : profilerLines(log))
            reports += line == kHeader ? 1 : 0;
        EXPECT_EQ(reports, c.reports);
    }
}

TEST(Profiler, AnOffProfilerNeitherReportsFromTheLoopNorTimesScopes)
{
    ProfilerScope scope;
    // With an interval of 0 a running profiler would report at this poll, so the silence can only
    // come from its being off.
    g_profiler.setReportInterval(0);
    const LogMark log;
    g_profiler.poll();
    {
        const ProfileScope timed(Profiler::FrameDraw);
        // Switched on meanwhile: the scope began while off and stays uncounted.
        g_profiler.setEnabled(true);
    }
    EXPECT_EQ(profilerLines(log), std::vector<std::string>{"[profiler] on"});
    {
        const ProfileScope timed(Profiler::FrameDraw);
    }
    g_profiler.report();
    const auto lines = profilerLines(log);
    // The switch-on line, the period, the header and the one timed zone.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].rfind("[profiler] frame: draw ", 0), 0u) << lines[3];
    // With no frames counted the divisor is 1, so this column is the plain number of calls. It
    // would read 2.0 if the first scope had been counted too.
    EXPECT_NE(lines[3].find("          1.0 "), std::string::npos) << "one call: " << lines[3];
}

TEST(Profiler, AResetZeroesTheCountsButKeepsThePeriodStart)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    g_profiler.addSample(Profiler::MainPoll, milliseconds(7));
    g_profiler.countFrame();
    scope.clock.advance(1000);
    g_profiler.reset();
    scope.clock.advance(1000);
    g_profiler.countFrame();
    g_profiler.countFrame();
    // The period is 1000 + 1000 ms because the reset left its start alone, while the frame and the
    // 7 ms sample from before the reset are gone: 2 frames in 2 s are 1.0 fps.
    EXPECT_EQ(reportLines(), (std::vector<std::string>{"[profiler] 2 frames over 2000 ms (1.0 fps)", kHeader}));
}

TEST(Profiler, TheTablesOfEveryThreadAreSummedAndAResetEmptiesThemAll)
{
    ProfilerScope scope;
    g_profiler.setEnabled(true);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([] {
            for (int sample = 0; sample < 250; ++sample)
                g_profiler.addSample(Profiler::PoolRelease, microseconds(2));
        });
    // Joining first makes sure that every sample is in before the report is made.
    for (auto& thread : threads)
        thread.join();
    g_profiler.addSample(Profiler::PoolRelease, milliseconds(1));
    // Four threads give 4 * 250 = 1000 calls of 2 us, which is 2 ms. The main thread's single call
    // of 1 ms brings this to 1001 calls and 3.0 ms.
    EXPECT_EQ(reportLines(), (std::vector<std::string>{
                                 "[profiler] 1 frames over 1 ms (1000.0 fps)",
                                 kHeader,
                                 "[profiler] pool: release                  3.0000       1001.0        3.0",
                             }));

    // The ended threads' tables still hold their sums; the report after a reset must not count them.
    std::thread([] { g_profiler.addSample(Profiler::MainPoll, milliseconds(9)); }).join();
    g_profiler.reset();
    g_profiler.addSample(Profiler::FrameDraw, milliseconds(2));
    const auto lines = reportLines();
    // Two fixed lines and one zone; a third row would be the ended thread's 9 ms.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "[profiler] frame: draw                    2.0000          1.0        2.0");
}

} // namespace
