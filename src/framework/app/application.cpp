#include "framework/app/application.h"

#include "framework/app/eventdispatcher.h"
#include "framework/app/exitsignals.h"
#include "framework/app/threadpool.h"
#include "framework/core/clock.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/modules/modulemanager.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luafunctions.h"
#include "framework/net/connection.h"
#include "framework/net/proxymanager.h"
#include "framework/platform/crashreport.h"
#include "framework/platform/platform.h"

#include <locale>

namespace {
constexpr const char* kMobileOption = "-mobile";
} // namespace

void Application::init(std::vector<std::string>& args, std::unique_ptr<ApplicationContext> context)
{
    m_context = std::move(context);
    exitsignals::install(*this);
    crashreport::install(*this);
    std::locale::global(std::locale::classic());

    g_dispatcher.init();
    g_textDispatcher.init();
    g_mainDispatcher.init();

    std::string startupOptions;
    for (size_t i = 1; i < args.size(); ++i)
        startupOptions += " " + args[i];
    if (!startupOptions.empty()) g_logger.info("Startup options: {}", startupOptions);
    m_startupOptions = startupOptions;
    m_startupArgs = args;
    // A substring search, as the option has always been matched: "--no-mobile" counts too.
    if (m_startupOptions.size() > 6 && m_startupOptions.find(kMobileOption) != std::string::npos)
        g_platform.setDevice(Device{DeviceType::Mobile, OperatingSystem::Android});

    g_configs.init();
    g_lua.init();
    registerFrameworkLuaFunctions();
    g_proxy.init();
}

void Application::poll()
{
    // A SIGINT or SIGTERM since the last iteration: a close request, decided by the scripts on this thread.
    if (exitsignals::takeCloseRequest()) g_dispatcher.addEvent([this] { close(); });

    g_clock.update();
    Connection::poll();
    g_dispatcher.poll();
    // Handlers that the dispatched events made ready run in the same iteration.
    Connection::poll();
    g_clock.update();
}

bool Application::exit()
{
    const bool answer = g_lua.callGlobalField<bool>("g_app", "onExit");
    m_stopping.store(true, std::memory_order_release);
    return answer;
}

bool Application::close()
{
    if (g_lua.callGlobalField<bool>("g_app", "onClose")) return true;
    return exit();
}

bool Application::restart()
{
    g_lua.callGlobalField<bool>("g_app", "onRestart");
    // The new process gets the options only: its own program path comes from the launch, so the path does
    // not pile up in the arguments over restarts.
    const std::vector<std::string> options(m_startupArgs.empty() ? m_startupArgs.end() : m_startupArgs.begin() + 1,
                                           m_startupArgs.end());
    if (!g_platform.spawnProcess(g_resources.getBinaryPath().string(), options))
        g_logger.error("Unable to restart '{}': the program could not be started; it exits now instead",
                       g_resources.getBinaryPath().string());
    return exit();
}

void Application::deinit()
{
    g_lua.callGlobalField("g_app", "onTerminate");
    poll();
    Application::poll();

    g_textDispatcher.shutdown();
    g_dispatcher.shutdown();
    g_mainDispatcher.shutdown();

    g_modules.unloadModules();
    g_modules.clear();
    g_lua.collectGarbage();
}

void Application::terminate()
{
    // Pool tasks may still be writing files (a screenshot taken just before the window closed): they finish
    // while the file system is there.
    g_asyncPool.wait();
    Connection::terminate();
    g_configs.terminate();
    g_resources.terminate();
    g_lua.terminate();
    g_proxy.terminate();
    m_terminated.store(true, std::memory_order_release);
    exitsignals::uninstall();
}
