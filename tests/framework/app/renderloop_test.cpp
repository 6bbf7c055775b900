#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/clock.h"
#include "framework/stats/profiler.h"
#include "nodrawevents.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using RenderLoop = WorkDirTest;

// A game that draws nothing presents its first frame and then none: the loop keeps going, but a frame is only
// what reaches the screen, so the profiler counts exactly one frame for each buffer swap.
TEST_F(RenderLoop, TheProfilerCountsOnlyTheFramesThatArePresented)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO); // the logger writes to standard output
            std::vector<std::string> args{"marlwick"};
            g_app.init(args, std::make_unique<GraphicalApplicationContext>(32, std::make_shared<NoDrawEvents>()));
            g_clock.update();
            // One report, at the end.
            g_profiler.setReportInterval(600'000);
            g_profiler.setEnabled(true);
            // Long enough for many iterations of the loop at its paced rate.
            g_dispatcher.scheduleEvent([] { g_app.exit(); }, 1'000);
            g_app.run();
            g_profiler.setEnabled(false);
            g_app.deinit();
            g_app.terminate();
            _exit(0);
        },
        testing::ExitedWithCode(0), "frame: swapBuffers +[0-9.]+ +1\\.0 ");
}

} // namespace
