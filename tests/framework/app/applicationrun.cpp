#include "applicationrun.h"

#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/clock.h"

#include <string>
#include <unistd.h>
#include <vector>

void runApplicationInThisProcess(std::shared_ptr<ApplicationDrawEvents> drawEvents, int exitAfterMs,
                                 const std::function<void()>& afterRun)
{
    dup2(STDERR_FILENO, STDOUT_FILENO); // the logger writes to standard output
    std::vector<std::string> args{"marlwick"};
    g_app.init(args, std::make_unique<GraphicalApplicationContext>(32, std::move(drawEvents)));
    // The frame clock has not run yet: the delay would count from the process's start, and a start-up that
    // takes long on a busy machine would leave no time at all.
    g_clock.update();
    g_dispatcher.scheduleEvent([] { g_app.exit(); }, exitAfterMs);
    g_app.run();
    if (afterRun) afterRun();
    g_app.deinit();
    g_app.terminate();
    _exit(g_app.isRunning() ? 1 : 0);
}
