/*
 * Follows a message through the Logger: the level check, the formatting and prefix, then standard
 * output, the log file, the history and a callback task posted to g_dispatcher. Tests capture
 * standard output around the logging calls, poll the dispatcher to make callbacks run, and replay
 * the history with fireOldMessages. Fatal messages end the process, so they are tested on g_logger
 * in child processes, whose exit status and standard error are matched.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/stdext/thread.h"
#include "support/eventthreadscope.h"
#include "support/pseudoterminal.h"
#include "support/tempdir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Counts how often fmt formats it, to show that dropped messages are never formatted.
struct Counted
{
    // A pointer, so copies of the argument still raise the one counter in the test.
    int* formatted;
};

} // namespace

// A specialization of a fmt template cannot be declared inside the unnamed namespace, so that is
// closed before this and opened again after it. The format specification is parsed as for an int.
template<>
struct fmt::formatter<Counted> : fmt::formatter<int>
{
    auto format(const Counted& counted, fmt::format_context& context) const
    {
        // Raises the counter first and prints the new value, so the first formatting gives 1.
        return fmt::formatter<int>::format(++*counted.formatted, context);
    }
};

namespace {

// Owns its text, because the string_view handed to a callback need not outlive the call.
struct CallbackCall
{
    Fw::LogLevel level;
    std::string line;
    int64_t when;
};

// Whole seconds since the epoch, to compare with the time stored in a log entry.
int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// GoogleTest allows one capture of standard output at a time, so calls to this must not be nested.
std::string capturingStdout(const std::function<void()>& work)
{
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

// A fresh logger per test; the callback tasks it posts to g_dispatcher are run (or dropped) before the logger
// goes away, since they point at it.
class LoggerTest : public testing::Test
{
protected:
    void SetUp() override { g_dispatcher.init(); }
    void TearDown() override { g_dispatcher.poll(); }

    // Fills calls when the dispatcher runs the posted tasks, or at once when fireOldMessages
    // replays the history.
    void collectCallbacks()
    {
        logger.setOnLog([this](Fw::LogLevel level, std::string_view line, int64_t when) {
            calls.push_back({level, std::string(line), when});
        });
    }

    // The history, as fireOldMessages hands it out.
    std::vector<Logger::LogEntry> history()
    {
        std::vector<Logger::LogEntry> entries;
        logger.setOnLog([&entries](Fw::LogLevel level, std::string_view line, int64_t when) {
            entries.push_back({level, std::string(line), when});
        });
        logger.fireOldMessages();
        // The callback refers to the local vector, so it must not stay set. A test that used
        // collectCallbacks has no callback after this.
        logger.setOnLog(nullptr);
        return entries;
    }

    Logger logger;
    std::vector<CallbackCall> calls;
};

struct LevelCase
{
    Fw::LogLevel setLevel;
    Fw::LogLevel level;
    std::optional<std::string> line; // nullopt: dropped
};

TEST_F(LoggerTest, WritesOnlyAcceptedLevelsWithTheirPrefix)
{
    // Fine and debug messages are dropped even when the set level would admit them, while an error
    // passes at a set level of error. A set level of 6 drops errors as well. Info gets no prefix.
    const std::vector<LevelCase> cases = {
        {Fw::LogFine, Fw::LogFine, std::nullopt},
        {Fw::LogFine, Fw::LogDebug, std::nullopt},
        {Fw::LogDebug, Fw::LogDebug, std::nullopt},
        {Fw::LogDebug, Fw::LogInfo, "text"},
        {Fw::LogDebug, Fw::LogWarning, "WARNING: text"},
        {Fw::LogDebug, Fw::LogError, "ERROR: text"},
        {Fw::LogError, Fw::LogWarning, std::nullopt},
        {Fw::LogError, Fw::LogError, "ERROR: text"},
        {static_cast<Fw::LogLevel>(6), Fw::LogError, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set level " << int(c.setLevel) << ", level " << int(c.level));
        // A logger of its own for each case, so that the history holds at most that case's line.
        Logger fresh;
        fresh.setLevel(c.setLevel);
        std::vector<CallbackCall> seen;
        fresh.setOnLog([&seen](Fw::LogLevel level, std::string_view line, int64_t when) {
            seen.push_back({level, std::string(line), when});
        });

        const std::string out = capturingStdout([&] { fresh.log(c.level, "text"); });
        // Must come before the callback is replaced below, or the task would fill entries and not
        // seen. It must also come before fresh is destroyed, since the task points at it.
        g_dispatcher.poll();

        std::vector<Logger::LogEntry> entries;
        fresh.setOnLog([&entries](Fw::LogLevel level, std::string_view line, int64_t when) {
            entries.push_back({level, std::string(line), when});
        });
        fresh.fireOldMessages();

        if (!c.line) {
            EXPECT_EQ(out, "");
            EXPECT_TRUE(entries.empty());
            EXPECT_TRUE(seen.empty());
            continue;
        }
        EXPECT_EQ(out, *c.line + "\n");
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, c.level);
        EXPECT_EQ(entries[0].message, *c.line);
        // Allows a few seconds between the logging and this check.
        EXPECT_NEAR(entries[0].when, nowSeconds(), 5);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].level, c.level);
        EXPECT_EQ(seen[0].line, *c.line);
        // The callback gets the time stored with the line, not the time at which the task runs.
        EXPECT_EQ(seen[0].when, entries[0].when);
    }
}

TEST_F(LoggerTest, TheLevelStartsAtDebugAndReadsBackAsLastSet)
{
    Logger fresh;
    EXPECT_EQ(fresh.getLevel(), Fw::LogDebug);
    fresh.setLevel(Fw::LogError);
    EXPECT_EQ(fresh.getLevel(), Fw::LogError);
    fresh.setLevel(Fw::LogInfo);
    EXPECT_EQ(fresh.getLevel(), Fw::LogInfo);
}

TEST_F(LoggerTest, DroppedMessagesAreNeverFormatted)
{
    int formatted = 0;
    logger.setLevel(Fw::LogError);
    const std::string out = capturingStdout([&] {
        logger.debug("{}", Counted{&formatted});
        logger.info("{}", Counted{&formatted});
        logger.warning("{}", Counted{&formatted});
        logger.traceDebug("{}", Counted{&formatted});
        logger.traceWarning("{}", Counted{&formatted});
    });
    // The tracing variants check the level before formatting too, so none of the five calls
    // touches the counter.
    EXPECT_EQ(formatted, 0);
    EXPECT_EQ(out, "");

    const std::string written = capturingStdout([&] { logger.error("value {}", Counted{&formatted}); });
    // The counter is also the text printed, so "value 1" and the count of 1 together show that one
    // formatting serves all the outputs.
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(written, "ERROR: value 1\n");
}

TEST_F(LoggerTest, HistoryKeepsTheLastThousandLinesInOrder)
{
    capturingStdout([&] {
        // Runs from 0 to 1000, which is 1001 lines, one more than the history holds.
        for (int i = 0; i <= 1000; ++i) logger.info("line {}", i);
    });
    const auto entries = history();
    ASSERT_EQ(entries.size(), 1000u);
    for (size_t i = 0; i < entries.size(); ++i) ASSERT_EQ(entries[i].message, fmt::format("line {}", i + 1));
}

TEST_F(LoggerTest, CallbackRunsOnlyAsADispatcherTaskWithTheCallbackSetThen)
{
    collectCallbacks();
    {
        // Even on the event thread itself, the callback never runs inside log.
        EventThreadScope loop(stdext::getThreadId());
        capturingStdout([&] {
            logger.warning("first");
            logger.info("second");
        });
        EXPECT_TRUE(calls.empty());
        // Two messages were logged, so this runs two tasks, in the order of the log calls.
        g_dispatcher.poll();
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].level, Fw::LogWarning);
    EXPECT_EQ(calls[0].line, "WARNING: first");
    EXPECT_EQ(calls[1].line, "second");

    // The task calls whatever callback is set when it runs.
    std::vector<std::string> replaced;
    capturingStdout([&] { logger.info("third"); });
    // Swapped between the log call and the poll: "third" goes to the new callback and calls stays
    // at 2.
    logger.setOnLog([&replaced](Fw::LogLevel, std::string_view line, int64_t) { replaced.emplace_back(line); });
    g_dispatcher.poll();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(replaced, std::vector<std::string>{"third"});

    capturingStdout([&] { logger.info("fourth"); });
    // With the callback cleared, the task for "fourth" still runs but has nothing to call.
    logger.setOnLog(nullptr);
    g_dispatcher.poll();
    EXPECT_EQ(replaced.size(), 1u);
}

TEST_F(LoggerTest, FireOldMessagesCallsTheCallbackAtOnceOldestFirst)
{
    logger.fireOldMessages(); // no callback: nothing happens
    // Logged before a callback is set. No poll follows before the checks, so both calls come
    // straight from the replay.
    capturingStdout([&] {
        logger.info("a");
        logger.error("b");
    });
    collectCallbacks();
    logger.fireOldMessages();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].line, "a");
    EXPECT_EQ(calls[1].level, Fw::LogError);
    EXPECT_EQ(calls[1].line, "ERROR: b");
}

// Pairs a signature with the text expected after the message, which is empty when no name can be
// cut from it.
struct FunctionCase
{
    std::string function;
    std::string appended;
};

TEST_F(LoggerTest, LogFuncNamesTheFunctionCutFromItsSignature)
{
    // The expected names run from the last space before the first "(" up to that "(". In "void
    // Module::load(const std::string& name)" this leaves Module::load, and the spaces among the
    // parameters do not count. Without a "(" the name runs to the end, so "unsigned int count"
    // gives count. "(lambda)" leaves nothing, and no "at:" part is added.
    const std::vector<FunctionCase> cases = {
        {"", ""},
        {"int main(int, char**)", "\nat:\n\t[C++]: main"},
        {"void Module::load(const std::string& name)", "\nat:\n\t[C++]: Module::load"},
        {"static std::string stdext::format(std::string_view)", "\nat:\n\t[C++]: stdext::format"},
        {"Logger::traceError", "\nat:\n\t[C++]: Logger::traceError"},
        {"unsigned int count", "\nat:\n\t[C++]: count"},
        {"(lambda)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const std::string out = capturingStdout([&] { logger.logFunc(Fw::LogInfo, "message", c.function); });
        EXPECT_EQ(out, "message" + c.appended + "\n");
    }
}

TEST_F(LoggerTest, TracingVariantsNameThemselvesAfterTheLuaTraceback)
{
    // With no traceback set, the function's name follows the message directly. The debug variant
    // is dropped like a plain debug message.
    std::string out = capturingStdout([&] {
        logger.traceError("failed {}", 3);
        logger.traceWarning("odd");
        logger.traceDebug("hidden");
    });
    EXPECT_EQ(out, "ERROR: failed 3\nat:\n\t[C++]: Logger::traceError\n"
                   "WARNING: odd\nat:\n\t[C++]: Logger::traceWarning\n");

    // The traceback brings its own leading newline; the logger puts it between the message and the
    // "at:" part as it is.
    logger.setLuaTraceback([] { return std::string("\nstack traceback:\n\t[string \"x\"]:1"); });
    out = capturingStdout([&] { logger.traceError("in lua"); });
    EXPECT_EQ(out, "ERROR: in lua\nstack traceback:\n\t[string \"x\"]:1\nat:\n\t[C++]: Logger::traceError\n");
}

TEST_F(LoggerTest, LogFileGetsEachAcceptedLineAppended)
{
    TempDir dir;
    // The file has text before the logger opens it, which must still stand at the top afterwards.
    const auto file = dir.write("client.log", "earlier run\n");
    capturingStdout([&] {
        logger.setLogFile(file.string());
        logger.info("started");
        logger.debug("not kept");
        logger.warning("careful");
    });
    // Read while the logger is still alive, so the lines must have reached the file already and
    // not wait in a buffer for its destruction.
    EXPECT_EQ(readWholeFile(file), "earlier run\nstarted\nWARNING: careful\n");
}

TEST_F(LoggerTest, LogFileThatCannotBeOpenedIsReportedAndOutputGoesOn)
{
    TempDir dir;
    // The directory "missing" does not exist and the logger does not create it, so opening the
    // file fails.
    const std::string name = (dir / "missing" / "client.log").string();
    collectCallbacks();
    const std::string out = capturingStdout([&] {
        logger.setLogFile(name);
        logger.info("still here");
    });
    // The failure is logged like an ordinary error: it gets the prefix, goes to standard output
    // and reaches the callback, ahead of the next message.
    const std::string report = "ERROR: Unable to save log to '" + name + "'";
    EXPECT_EQ(out, report + "\nstill here\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    g_dispatcher.poll();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].line, report);
}

struct FileNameCase
{
    std::string given;
    std::string created;
};

TEST_F(LoggerTest, LogFileNameKeepsOnlyLatin1Characters)
{
    // The é is kept because Latin-1 has it, and the two characters before the dash are dropped. A
    // tab stays while the byte 0x01 goes. That literal is split after \x01 because the "be" of
    // "bell" would otherwise be read as more hex digits.
    const std::vector<FileNameCase> cases = {
        {"journée.log", "journée.log"},
        {"日誌-é.log", "-é.log"},
        {"tab\tand\x01" "bell.log", "tab\tandbell.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Declared before the logger, so the logger is destroyed first, while the directory still
        // exists.
        TempDir dir;
        Logger fresh;
        capturingStdout([&] {
            fresh.setLogFile(dir.path().string() + "/" + c.given);
            fresh.info("line");
        });
        EXPECT_EQ(readWholeFile(dir / c.created), "line\n");
    }
}

// At a terminal a line is shown, not obeyed: text from outside (a module's name) cannot move the cursor or
// retitle the window. Lines that go elsewhere, and the history, keep their bytes.
TEST_F(LoggerTest, ControlCharactersAreEscapedAtATerminal)
{
    {
        // Takes the place of standard output until the block ends, so the ordinary capture has to
        // come after it.
        PseudoTerminal terminal(STDOUT_FILENO);
        logger.info("module \x1b]0;title\x07 loaded\r");
        logger.warning("two\n\tlines");
        // Escape, bell and carriage return are spelled out as visible text, while newline and tab
        // pass through, so messages of several lines keep their layout.
        EXPECT_EQ(terminal.read(), "module \\x1b]0;title\\x07 loaded\\r\nWARNING: two\n\tlines\n");
    }
    EXPECT_EQ(capturingStdout([&] { logger.info("raw \x1b[0m"); }), "raw \x1b[0m\n");
    // The oldest entry is the first message above, still with its raw bytes although the terminal
    // got the escaped form.
    EXPECT_EQ(history().front().message, "module \x1b]0;title\x07 loaded\r");
}

class LoggerDeathTest : public testing::Test
{
protected:
    // The threadsafe style runs the program afresh for the child instead of relying on a bare
    // fork, which would copy the calling thread and none of the workers.
    void SetUp() override
    {
        // The process already runs the pool's workers.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(LoggerDeathTest, FatalEndsTheProcessWithStatus255)
{
    // The pattern is matched against standard error, where the heading and the message stand on
    // lines of their own when standard output goes elsewhere.
    EXPECT_EXIT(g_logger.fatal("cannot go on: {}", 7), testing::ExitedWithCode(255), "FATAL ERROR\ncannot go on: 7");
}

// Where standard error shows what standard output shows (a terminal, or one file for both), the fatal
// message stands there once.
TEST_F(LoggerDeathTest, AFatalMessageIsShownOnce)
{
    // dup2 sends both streams to one place. The flush comes first so that text buffered earlier
    // does not land there too, since the pattern is anchored at both ends. In this case the
    // message takes the one-line form with a prefix.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            g_logger.fatal("cannot go on");
        },
        testing::ExitedWithCode(255), "^FATAL ERROR: cannot go on\n$");
}

// Read apart from standard output, standard error shows the error that led to the fatal one just before it.
TEST_F(LoggerDeathTest, TheCauseStandsJustBeforeTheFatalMessage)
{
    // The error reaches standard error only because a fatal message follows it directly.
    EXPECT_EXIT(
        {
            g_logger.error("Failed to load script 'init.lua': /init.lua:2: boom");
            g_logger.fatal("Unable to run script init.lua!");
        },
        testing::ExitedWithCode(255),
        "^ERROR: Failed to load script 'init.lua': /init.lua:2: boom\nFATAL ERROR\nUnable to run script init.lua!\n$");
    // The info message in between breaks that link, so the earlier error is left out and standard
    // error starts with the fatal heading.
    EXPECT_EXIT(
        {
            g_logger.error("an earlier error");
            g_logger.info("then all went well");
            g_logger.fatal("cannot go on");
        },
        testing::ExitedWithCode(255), "^FATAL ERROR\ncannot go on\n$");
}

TEST_F(LoggerDeathTest, FatalEndsTheProcessAtAnySetLevel)
{
    // A set level of 6 drops errors, but a fatal message is still shown and still ends the
    // process, here through log and not fatal.
    EXPECT_EXIT(
        {
            g_logger.setLevel(static_cast<Fw::LogLevel>(6));
            g_logger.log(Fw::LogFatal, "above every level");
        },
        testing::ExitedWithCode(255), "above every level");
}

// The child makes its main thread the event thread, the state in which a worker's other messages
// wait for a poll. No poll follows here: if the fatal message waited too, join would return and
// _Exit(0) would end the child with status 0 and not 255.
TEST_F(LoggerDeathTest, FatalFromAWorkerEndsTheProcessWhileTheLoopRuns)
{
    // Not forwarded to the event thread: the worker's caller relies on the call never returning.
    EXPECT_EXIT(
        {
            g_dispatcher.init();
            g_eventThreadId = stdext::getThreadId();
            std::thread([] { g_logger.logFunc(Fw::LogFatal, "worker gave up", "void Worker::run()"); }).join();
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "worker gave up\nat:\n\t\\[C\\+\\+\\]: Worker::run");
}

} // namespace
