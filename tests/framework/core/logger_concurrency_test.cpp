/*
 * Checks what a Logger does when several threads write to it. While the event loop runs, a
 * worker's message waits for the event thread and is written at the next g_dispatcher.poll;
 * without a loop the calling thread writes it at once. The tests compare the places a line ends up
 * in: standard output, the log file and the history, which is read back through a temporary
 * callback.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/stdext/thread.h"
#include "support/eventthreadscope.h"
#include "support/tempdir.h"

#include <cstdio>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// fireOldMessages calls the callback before it returns, so lines is complete here. The callback
// refers to that local and is therefore cleared, which also removes one the test had set.
std::vector<std::string> historyOf(Logger& logger)
{
    std::vector<std::string> lines;
    logger.setOnLog([&lines](Fw::LogLevel, std::string_view line, int64_t) { lines.emplace_back(line); });
    logger.fireOldMessages();
    logger.setOnLog(nullptr);
    return lines;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LoggerThreadsTest : public testing::Test
{
protected:
    void SetUp() override { g_dispatcher.init(); }
    // Runs the tasks still queued while the logger they point at exists; the fixture's members are
    // destroyed after TearDown.
    void TearDown() override { g_dispatcher.poll(); }

    Logger logger;
};

TEST_F(LoggerThreadsTest, WorkerMessagesWaitForTheEventThreadWhileTheLoopRuns)
{
    testing::internal::CaptureStdout();
    {
        // Makes this thread the event thread until the block ends, so the thread started below
        // counts as a worker.
        EventThreadScope loop(stdext::getThreadId());
        logger.info("on the event thread");
        std::thread([this] {
            logger.warning("from a worker {}", 1);
            logger.traceError("traced from a worker");
            logger.debug("never written");
        }).join();
        // The worker has been joined by now, so its messages were logged earlier, yet this line
        // overtakes them.
        logger.info("also on the event thread");
        EXPECT_EQ(historyOf(logger), (std::vector<std::string>{"on the event thread", "also on the event thread"}));

        // Writes the two waiting messages. The worker's debug message is dropped and never shows
        // up.
        g_dispatcher.poll();
    }
    // With the loop gone, a worker writes at once.
    std::thread([this] { logger.info("after the loop"); }).join();

    const std::vector<std::string> expected = {
        "on the event thread",
        "also on the event thread",
        "WARNING: from a worker 1",
        "ERROR: traced from a worker\nat:\n\t[C++]: Logger::traceError",
        "after the loop",
    };
    EXPECT_EQ(historyOf(logger), expected);
    std::string joined;
    for (const auto& line : expected) joined += line + "\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), joined);
}

TEST_F(LoggerThreadsTest, DirectWritesFromSeveralThreadsStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 250; // 1,000 in all: the history holds every one
    TempDir dir;
    const auto file = dir / "threads.log";
    testing::internal::CaptureStdout();
    logger.setLogFile(file.string());
    // A plain int is enough: the callback runs in the poll below, on this thread, once the writers
    // have been joined.
    int callbacks = 0;
    logger.setOnLog([&callbacks](Fw::LogLevel, std::string_view, int64_t) { ++callbacks; });

    // Long lines make it likelier that a write broken up by another thread would show.
    const std::string padding(120, '.');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) logger.info("thread {} line {} {}", t, i, padding);
        });
    for (auto& thread : threads) thread.join();
    const std::string out = testing::internal::GetCapturedStdout();
    g_dispatcher.poll();
    EXPECT_EQ(callbacks, kThreads * kLines);

    // Each output holds every line whole, and each thread's lines in the order it wrote them.
    for (const auto& lines : {linesOf(out), linesOf(readWholeFile(file)), historyOf(logger)}) {
        ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
        std::vector<int> next(kThreads, 0);
        for (const auto& line : lines) {
            int t = -1;
            int i = -1;
            ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
            ASSERT_TRUE(t >= 0 && t < kThreads) << line;
            // sscanf looks at the start alone, so the whole line is built again to check the
            // padding too.
            ASSERT_EQ(line, fmt::format("thread {} line {} {}", t, i, padding));
            ASSERT_EQ(i, next[t]++);
        }
    }
}

} // namespace
