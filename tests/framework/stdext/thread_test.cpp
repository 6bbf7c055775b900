/*
 * Checks thread numbering: the main thread holds id 0, and each further thread gets an id that
 * differs from the others and stays the same between calls.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "framework/stdext/thread.h"

namespace {

TEST(ThreadId, MainThreadHasTheFirstIdAndTheLoopIdsStartUnset)
{
    EXPECT_EQ(g_mainThreadId, 0);
    EXPECT_EQ(stdext::getThreadId(), g_mainThreadId);
    EXPECT_EQ(g_eventThreadId, stdext::kNoThreadId);
    EXPECT_EQ(g_luaThreadId, stdext::kNoThreadId);
}

TEST(ThreadId, EveryThreadGetsADistinctStableId)
{
    constexpr int kThreads = 16;
    // Sized up front so that each thread writes only its own element without a lock; the joins
    // come before the reads.
    std::vector<std::pair<uint16_t, uint16_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&ids, i] { ids[i] = {stdext::getThreadId(), stdext::getThreadId()}; });
    for (auto& thread : threads) thread.join();

    std::set<uint16_t> distinct{stdext::getThreadId()};
    for (const auto& [first, second] : ids) {
        EXPECT_EQ(first, second);
        EXPECT_NE(first, stdext::kNoThreadId);
        distinct.insert(first);
    }
    // 16 workers plus the calling thread make 17.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads + 1));
}

} // namespace
