#include "applicationrun.h"
#include "nodrawevents.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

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
    // Should the window never show, the run still ends, without the line the test looks for.
    EXPECT_EXIT(runApplicationInThisProcess(std::make_shared<FailingDrawEvents>(), 120'000),
                testing::ExitedWithCode(0), "ERROR: The logic loop stopped on an error: recording failed on purpose");
}

} // namespace
