#include "framework/core/logger.h"

#include "framework/app/eventdispatcher.h"
#include "framework/platform/fatalerror.h"
#include "framework/platform/platform.h"
#include "framework/stdext/string.h"
#include "framework/stdext/thread.h"
#include "framework/stdext/unicode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

Logger g_logger;

namespace {
std::string_view prefixOf(Fw::LogLevel level)
{
    switch (level) {
        case Fw::LogWarning: return "WARNING: ";
        case Fw::LogError: return "ERROR: ";
        case Fw::LogFatal: return "FATAL ERROR: ";
        default: return "";
    }
}

int64_t secondsSinceEpoch()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A line may carry text from outside (a module's name, a file name); at a terminal it must not drive it.
void writeLine(std::ostream& out, int fd, std::string_view line)
{
    if (::isatty(fd))
        out << stdext::escape_control_characters(line) << std::endl;
    else
        out << line << std::endl;
}

// "void Module::load(int)" -> "Module::load"
std::string_view functionName(std::string_view function)
{
    std::string_view name = function.substr(0, function.find('('));
    const size_t space = name.rfind(' ');
    if (space != std::string_view::npos) name.remove_prefix(space + 1);
    return name;
}
} // namespace

[[noreturn]] void Logger::endProcess()
{
    std::fflush(nullptr);
    std::_Exit(-1);
}

bool Logger::mustForward() const
{
    const uint16_t eventThread = g_eventThreadId;
    return eventThread != stdext::kNoThreadId && eventThread != stdext::getThreadId();
}

void Logger::log(Fw::LogLevel level, std::string_view message)
{
    if (level == Fw::LogFatal) fatal(message);
    if (!accepts(level)) return;

    if (mustForward()) {
        g_dispatcher.addEvent([this, level, copy = std::string(message)] { log(level, copy); });
        return;
    }

    std::string line;
    line.reserve(prefixOf(level).size() + message.size());
    line.append(prefixOf(level)).append(message);
    const int64_t when = secondsSinceEpoch();

    std::lock_guard lock(m_mutex);
    writeLine(std::cout, STDOUT_FILENO, line);
    if (fileWritable()) m_outFile << line << std::endl;

    m_history.push_back({level, line, when});
    if (m_history.size() > kMaxHistory) m_history.pop_front();

    if (m_onLog) {
        g_dispatcher.addEvent([this, level, line = std::move(line), when] {
            OnLogCallback callback;
            {
                std::lock_guard lock(m_mutex);
                callback = m_onLog;
            }
            if (callback) callback(level, line, when);
        });
    }
}

void Logger::fatal(std::string_view message)
{
    // Callers rely on a fatal message never returning, so it ends the process on any thread and at any
    // set level. A fatal message from another thread waits for the first one to end the process; one raised
    // while this thread shows the box (the box itself failing) ends it at once instead of waiting forever.
    thread_local bool handlingFatal = false;
    if (handlingFatal) endProcess();
    handlingFatal = true;
    if (m_stopped.exchange(true)) {
        while (true) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    {
        std::lock_guard lock(m_mutex);
        writeLine(std::cout, STDOUT_FILENO, std::string(prefixOf(Fw::LogFatal)).append(message));
        if (fileWritable()) m_outFile << prefixOf(Fw::LogFatal) << message << std::endl;
    }
    displayFatalError(message);
    endProcess();
}

void Logger::logFunc(Fw::LogLevel level, std::string_view message, std::string_view function)
{
    if (level != Fw::LogFatal && !accepts(level)) return;
    if (level != Fw::LogFatal && mustForward()) {
        g_dispatcher.addEvent([this, level, message = std::string(message), function = std::string(function)] {
            logFunc(level, message, function);
        });
        return;
    }

    std::string text(message);
    const std::string_view name = functionName(function);
    if (!name.empty()) {
        LuaTraceback luaTraceback;
        {
            std::lock_guard lock(m_mutex);
            luaTraceback = m_luaTraceback;
        }
        if (luaTraceback) text += luaTraceback();
        text += g_platform.traceback(name, 1, 8);
    }
    log(level, text);
}

void Logger::setLogFile(std::string_view file)
{
    bool opened = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_outFile.is_open()) m_outFile.close();
        m_outFile.clear();
        // The Latin-1 step drops what a log file name may not hold (control characters, code points above
        // 255); the name is then opened in UTF-8, the encoding of Linux file names.
        m_outFile.open(stdext::latin1_to_utf8(stdext::utf8_to_latin1(file)), std::ios::out | std::ios::app);
        opened = m_outFile.is_open() && m_outFile.good();
        if (opened) m_outFile.flush();
    }
    if (!opened) error("Unable to save log to '{}'", file);
}

void Logger::setLuaTraceback(LuaTraceback traceback)
{
    std::lock_guard lock(m_mutex);
    m_luaTraceback = std::move(traceback);
}

void Logger::setOnLog(OnLogCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_onLog = std::move(callback);
}

void Logger::fireOldMessages()
{
    std::deque<LogEntry> history;
    OnLogCallback callback;
    {
        std::lock_guard lock(m_mutex);
        if (!m_onLog) return;
        history = m_history;
        callback = m_onLog;
    }
    for (const auto& entry : history) callback(entry.level, entry.message, entry.when);
}
