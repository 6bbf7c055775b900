#pragma once

#include "framework/app/applicationcontext.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The application's identity and run flags and the parts of its life that need no window: the framework's
// start-up (signals, crash report, locale, dispatchers, configuration, Lua and the script API, proxies), the
// framework's share of each logic iteration, the script hooks around exit, close and restart, and the
// shut-down. `g_app` is the graphical application derived from it.
class Application
{
public:
    virtual ~Application() = default;

    virtual void init(std::vector<std::string>& args, std::unique_ptr<ApplicationContext> context);
    // After run: the script hook, the last polls, the dispatchers' last work, modules and Lua garbage.
    virtual void deinit();
    virtual void terminate();
    virtual void run() = 0;
    virtual void poll();
    // Calls "onExit" and stops both loops whatever it answers; returns the answer.
    virtual bool exit();
    // Calls "onClose": true means the script took the request (asking the player first, say) and the
    // application goes on; otherwise it exits.
    virtual bool close();
    // Starts the program again with the same options, then exits.
    virtual bool restart();

    void setName(const std::string& name) { m_name = name; }
    void setCompactName(const std::string& compactName) { m_compactName = compactName; }
    void setOrganizationName(const std::string& organizationName) { m_organizationName = organizationName; }
    const std::string& getName() const { return m_name; }
    const std::string& getCompactName() const { return m_compactName; }
    const std::string& getOrganizationName() const { return m_organizationName; }
    const std::string& getCharset() const { return m_charset; }
    // The options after the program path, each with one space in front.
    const std::string& getStartupOptions() const { return m_startupOptions; }
    const std::vector<std::string>& getStartupArgs() const { return m_startupArgs; }
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    bool isStopping() const { return m_stopping.load(std::memory_order_acquire); }
    bool isTerminated() const { return m_terminated.load(std::memory_order_acquire); }

protected:
    ApplicationContext* context() const { return m_context.get(); }

    std::string m_charset{"cp1252"};
    std::string m_organizationName{"qezn"};
    std::string m_name{"Marlwick - Sablecrest"};
    std::string m_compactName{"marlwick"};
    std::string m_startupOptions;
    std::vector<std::string> m_startupArgs;
    // Read by both loops and by the signal handler, written by whichever thread exits.
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_stopping{false};

private:
    std::unique_ptr<ApplicationContext> m_context;
};
