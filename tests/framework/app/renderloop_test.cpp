#include "applicationrun.h"
#include "framework/stats/profiler.h"
#include "nodrawevents.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>

namespace {

using RenderLoop = WorkDirTest;

// A game that draws nothing presents its first frame and then none: the loop keeps going, but a frame is only
// what reaches the screen, so the profiler counts exactly one frame for each buffer swap.
TEST_F(RenderLoop, TheProfilerCountsOnlyTheFramesThatArePresented)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // One report, at the end of a run long enough for many iterations of the loop at its paced rate.
            g_profiler.setReportInterval(600'000);
            g_profiler.setEnabled(true);
            runApplicationInThisProcess(std::make_shared<NoDrawEvents>(), 1'000,
                                        [] { g_profiler.setEnabled(false); });
        },
        testing::ExitedWithCode(0), "frame: swapBuffers +[0-9.]+ +1\\.0 ");
}

} // namespace
