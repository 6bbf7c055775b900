#include "support/dispatcherpump.h"

#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"

#include <thread>

DispatcherPump::DispatcherPump()
{
    g_dispatcher.init();
}

DispatcherPump::~DispatcherPump()
{
    g_asyncPool.wait();
    g_dispatcher.shutdown();
}

void DispatcherPump::pump()
{
    g_asyncPool.wait();
    g_dispatcher.poll();
}

bool DispatcherPump::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (true) {
        pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        // Work from threads outside the pool (sockets, the HTTP thread) arrives in its own time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
