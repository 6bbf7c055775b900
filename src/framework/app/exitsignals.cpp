#include "framework/app/exitsignals.h"

#include "framework/app/application.h"

#include <atomic>
#include <csignal>

namespace {
std::atomic<const Application*> s_application{nullptr};
// Only the first request of the process is forwarded; a second interrupt finds it raised.
std::atomic<bool> s_signalled{false};
std::atomic<bool> s_closeRequested{false};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<const Application*>::is_always_lock_free,
              "the signal handler relies on lock-free atomics");

void handleExitSignal(int signal)
{
    if (signal != SIGINT && signal != SIGTERM) return;
    const Application* application = s_application.load();
    if (!application || application->isStopping() || application->isTerminated()) return;
    if (s_signalled.exchange(true)) return;
    s_closeRequested.store(true);
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A blocking read or sleep interrupted by the signal goes on instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}
} // namespace

namespace exitsignals {

void install(const Application& application)
{
    s_application.store(&application);
    setHandler(SIGTERM, handleExitSignal);
    setHandler(SIGINT, handleExitSignal);
}

void uninstall()
{
    setHandler(SIGTERM, SIG_DFL);
    setHandler(SIGINT, SIG_DFL);
}

bool takeCloseRequest()
{
    return s_closeRequested.exchange(false);
}

} // namespace exitsignals
