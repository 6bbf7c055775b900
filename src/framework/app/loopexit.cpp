#include "framework/app/loopexit.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {
// A loop stuck in a script or a wait that never ends must not hold the process open for ever.
constexpr auto kLeaveTimeout = std::chrono::seconds(10);

struct LoopState
{
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> requestStop;
    bool logicRunning{false};
    bool renderRunning{false};
    std::thread::id logicThread;
};

LoopState& state()
{
    // Never destroyed: the exit handler may run after the other objects of this file are gone.
    static LoopState* const loops = new LoopState;
    return *loops;
}

template <typename Change> void change(Change&& apply)
{
    LoopState& loops = state();
    {
        std::lock_guard lock(loops.mutex);
        apply(loops);
    }
    loops.changed.notify_all();
}
} // namespace

namespace loopexit {

void install(std::function<void()> requestStop)
{
    LoopState& loops = state();
    bool first = false;
    {
        std::lock_guard lock(loops.mutex);
        first = !loops.requestStop;
        loops.requestStop = std::move(requestStop);
    }
    if (first) std::atexit(stopLoops);
}

void enterLoops()
{
    change([](LoopState& loops) {
        loops.logicRunning = true;
        loops.renderRunning = true;
    });
}

void enterLogicThread()
{
    change([](LoopState& loops) { loops.logicThread = std::this_thread::get_id(); });
}

void leaveLogicLoop()
{
    change([](LoopState& loops) {
        loops.logicRunning = false;
        loops.logicThread = {};
    });
}

void leaveRenderLoop()
{
    change([](LoopState& loops) { loops.renderRunning = false; });
}

void stopLoops()
{
    LoopState& loops = state();
    std::unique_lock lock(loops.mutex);
    if (!loops.logicRunning && !loops.renderRunning) return;
    if (loops.requestStop) loops.requestStop();
    // The caller's own loop does not run while the caller is here; the render loop's thread is the one
    // that is not the logic loop's.
    const bool onLogicThread = loops.logicThread == std::this_thread::get_id();
    const bool left = loops.changed.wait_for(
        lock, kLeaveTimeout, [&] { return onLogicThread ? !loops.renderRunning : !loops.logicRunning; });
    if (left) return;
    std::fputs("A loop did not stop within 10 seconds of the exit: the process ends without cleaning up.\n", stderr);
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace loopexit
