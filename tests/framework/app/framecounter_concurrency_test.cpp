#include "framework/app/framecounter.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The render loop retunes the logic loop's counter once a second while the logic loop paces with it and
// scripts read both rates: none of them may tear or race.
TEST(FrameCounterThreads, TheRenderLoopRetunesTheLogicLoopWhileItRuns)
{
    FrameCounter render;
    FrameCounter logic;
    render.resetTargetFps();
    logic.setMaxFps(0);
    std::atomic<bool> done{false};

    std::thread logicLoop([&] {
        while (!done.load()) {
            logic.update();
            (void)render.getFps(); // what a script's g_app.getFps reads on this thread
        }
    });
    for (int i = 0; i < 20'000; ++i) {
        render.update();
        logic.retuneFrom(render);
        (void)logic.getFps();
    }
    done.store(true);
    logicLoop.join();
    EXPECT_GE(logic.getTargetFps(), 60);
    EXPECT_LE(logic.getTargetFps(), 240);
}

} // namespace
