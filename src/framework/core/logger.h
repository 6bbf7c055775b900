#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "framework/core/loglevel.h"

// The one message sink of the program (`g_logger`): filters by level, writes each line to standard output
// and the log file, keeps the last lines for late listeners and hands every line to the script callback
// through `g_dispatcher`. A fatal message ends the process.
class Logger
{
public:
    struct LogEntry
    {
        Fw::LogLevel level;
        std::string message; // the whole line, prefix included
        int64_t when;        // seconds since the Unix epoch
    };
    using OnLogCallback = std::function<void(Fw::LogLevel, std::string_view, int64_t)>;

    static constexpr size_t kMaxHistory = 1000;

    void log(Fw::LogLevel level, std::string_view message);
    // Logs the message with a trace naming the function (a Lua traceback inside a Lua call, then the
    // native one).
    void logFunc(Fw::LogLevel level, std::string_view message, std::string_view function);

    void debug(std::string_view message) { log(Fw::LogDebug, message); }
    void info(std::string_view message) { log(Fw::LogInfo, message); }
    void warning(std::string_view message) { log(Fw::LogWarning, message); }
    void error(std::string_view message) { log(Fw::LogError, message); }
    [[noreturn]] void fatal(std::string_view message);

    template<typename... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args)
    {
        logFormatted(Fw::LogDebug, format, std::forward<Args>(args)...);
    }
    template<typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args)
    {
        logFormatted(Fw::LogInfo, format, std::forward<Args>(args)...);
    }
    template<typename... Args>
    void warning(fmt::format_string<Args...> format, Args&&... args)
    {
        logFormatted(Fw::LogWarning, format, std::forward<Args>(args)...);
    }
    template<typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args)
    {
        logFormatted(Fw::LogError, format, std::forward<Args>(args)...);
    }
    template<typename... Args>
    [[noreturn]] void fatal(fmt::format_string<Args...> format, Args&&... args)
    {
        fatal(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }

    void traceDebug(std::string_view message) { logFunc(Fw::LogDebug, message, "Logger::traceDebug"); }
    void traceWarning(std::string_view message) { logFunc(Fw::LogWarning, message, "Logger::traceWarning"); }
    void traceError(std::string_view message) { logFunc(Fw::LogError, message, "Logger::traceError"); }
    template<typename... Args>
    void traceDebug(fmt::format_string<Args...> format, Args&&... args)
    {
        if (accepts(Fw::LogDebug)) traceDebug(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template<typename... Args>
    void traceWarning(fmt::format_string<Args...> format, Args&&... args)
    {
        if (accepts(Fw::LogWarning)) traceWarning(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template<typename... Args>
    void traceError(fmt::format_string<Args...> format, Args&&... args)
    {
        if (accepts(Fw::LogError)) traceError(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }

    void setLogFile(std::string_view file);
    void setLevel(Fw::LogLevel level) { m_level = level; }
    Fw::LogLevel getLevel() const { return m_level; }
    void setOnLog(OnLogCallback callback);
    // Replays the history, oldest first, to the callback on the calling thread.
    void fireOldMessages();

    // The Lua traceback appended by logFunc while a native call from Lua runs; the Lua interface sets it.
    using LuaTraceback = std::function<std::string()>;
    void setLuaTraceback(LuaTraceback traceback);

private:
    // Whether a message of this level would be written; nothing is formatted otherwise.
    bool accepts(Fw::LogLevel level) const { return level >= Fw::LogInfo && level >= m_level && !m_stopped; }
    bool mustForward() const;
    // A stream that was never opened reports good too; writing to it would only set its error state.
    bool fileWritable() const { return m_outFile.is_open() && m_outFile.good(); }
    [[noreturn]] static void endProcess();

    template<typename... Args>
    void logFormatted(Fw::LogLevel level, fmt::format_string<Args...> format, Args&&... args)
    {
        if (accepts(level)) log(level, std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }

    std::deque<LogEntry> m_history;
    OnLogCallback m_onLog;
    std::ofstream m_outFile;
    std::atomic<Fw::LogLevel> m_level{Fw::LogDebug};
    std::atomic<bool> m_stopped{false};
    LuaTraceback m_luaTraceback;
    // Several threads write directly while no logic loop runs; the lock keeps their lines whole and guards the
    // two callbacks, which other threads may read while the Lua interface sets them.
    std::mutex m_mutex;
};

extern Logger g_logger;
