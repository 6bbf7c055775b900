#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/clock.h"
#include "nodrawevents.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Drawing hooks whose interface test fails as soon as the window is shown and the logic loop asks it.
class FailingDrawEvents : public NoDrawEvents
{
public:
    bool canDraw(DrawPoolType type) const override
    {
        if (type == DrawPoolType::FOREGROUND) throw std::runtime_error("recording failed on purpose");
        return false;
    }
};

using LogicLoop = WorkDirTest;

TEST_F(LogicLoop, AnExceptionThatEscapesItClosesTheWindowInsteadOfFreezingIt)
{
    // The whole application in a process of its own: its window must be the only one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO); // the logger writes to standard output
            std::vector<std::string> args{"marlwick"};
            g_app.init(args, std::make_unique<GraphicalApplicationContext>(32, std::make_shared<FailingDrawEvents>()));
            // Should the window never show, the run still ends, without the line the test looks for. The frame
            // clock has not run yet: the delay would count from the process's start, and a start-up that takes
            // long on a busy machine would leave no time at all.
            g_clock.update();
            g_dispatcher.scheduleEvent([] { g_app.exit(); }, 120'000);
            g_app.run();
            g_app.deinit();
            g_app.terminate();
            _exit(g_app.isRunning() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "ERROR: The logic loop stopped on an error: recording failed on purpose");
}

} // namespace
