#include "dispatchertesting.h"
#include "framework/app/eventdispatcher.h"
#include "framework/stdext/thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kPosters = 4;

// What one poster's callbacks saw, written only by the polling thread.
struct PosterRecord
{
    std::vector<int> immediate;
    std::vector<int> scheduled;
    std::vector<int> deferred;
};

bool ascending(const std::vector<int>& values, int count)
{
    if (static_cast<int>(values.size()) != count) return false;
    for (int i = 0; i < count; ++i)
        if (values[i] != i) return false;
    return true;
}

TEST(DispatcherThreads, EveryPostRunsOnceAndEachPostersOrderHolds)
{
    constexpr int kEach = 1500;
    EventDispatcher dispatcher;
    dispatcher.init();
    g_clock.update(); // not updated again: every scheduled post has the same due time and keeps its order

    std::vector<PosterRecord> records(kPosters);
    std::atomic<int> started{0};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
            ++started;
            auto& record = records[p];
            for (int i = 0; i < kEach; ++i) {
                dispatcher.addEvent([&record, i] { record.immediate.push_back(i); });
                dispatcher.scheduleEvent([&record, i] { record.scheduled.push_back(i); }, 0);
                dispatcher.deferEvent([&record, i] { record.deferred.push_back(i); });
            }
        });

    // Poll while the posters post, then until everything has run.
    auto done = [&] {
        for (const auto& record : records)
            if (record.deferred.size() < static_cast<size_t>(kEach)) return false;
        return true;
    };
    const auto deadline = SteadyClock::now() + 20s;
    while (started < kPosters)
        std::this_thread::yield();
    while (!done() && SteadyClock::now() < deadline)
        dispatcher.poll();
    for (auto& poster : posters)
        poster.join();
    dispatcher.poll();
    dispatcher.poll();

    for (int p = 0; p < kPosters; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(ascending(records[p].immediate, kEach));
        EXPECT_TRUE(ascending(records[p].scheduled, kEach));
        EXPECT_TRUE(ascending(records[p].deferred, kEach));
    }
    dispatcher.shutdown();
}

// Waits, at most a generous while, for the condition; says whether it came.
template <typename Condition> bool waitFor(Condition condition)
{
    const auto deadline = SteadyClock::now() + 30s;
    while (!condition()) {
        if (SteadyClock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(DispatcherThreads, APollReturnsWhileOtherThreadsKeepDeferring)
{
    constexpr int kMostEach = 10000;
    constexpr int kPollsWhilePosting = 3;
    EventDispatcher dispatcher;
    dispatcher.init();
    std::vector<PosterRecord> records(kPosters);
    // Each count goes up once its post is in the dispatcher.
    std::vector<std::atomic<int>> posted(kPosters);
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    int polls = 0; // the poller's own count: callbacks run on its thread
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
            auto& record = records[p];
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kMostEach && !stop; ++i) {
                dispatcher.deferEvent([&, i] {
                    // A poll that waits for the posters would run this in the first poll; they stop so that it
                    // still returns and the test fails instead of hanging.
                    if (polls == 0) stop = true;
                    record.deferred.push_back(i);
                });
                ++posted[p];
            }
        });

    // The posters begin while the first poll runs its deferred work, and keep going through the next polls.
    bool postedMeanwhile = false;
    dispatcher.deferEvent([&] {
        go = true;
        postedMeanwhile = waitFor([&] {
            for (const auto& count : posted)
                if (count < 2) return false;
            return true;
        });
    });
    for (; polls < 1 + kPollsWhilePosting; ++polls) {
        dispatcher.poll();
        if (polls == 0) {
            EXPECT_TRUE(postedMeanwhile);
            for (int p = 0; p < kPosters; ++p)
                EXPECT_TRUE(records[p].deferred.empty()) << "ran what poster " << p << " deferred after the poll began";
        }
    }

    stop = true;
    for (auto& poster : posters)
        poster.join();
    dispatcher.poll();
    for (int p = 0; p < kPosters; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(ascending(records[p].deferred, posted[p]));
    }
    dispatcher.shutdown();
}

// What one poster posted after it had seen the shutdown; only that poster touches it until it is joined.
struct LatePosts
{
    std::vector<EventPtr> events;
    std::vector<ScheduledEventPtr> scheduled;
};

TEST(DispatcherThreads, ShutdownEndsWhileOtherThreadsKeepPostingAndLaterPostsAreDropped)
{
    constexpr int kLatePosts = 300;
    EventDispatcher dispatcher;
    dispatcher.init();
    g_clock.update();
    std::atomic<bool> shutDown{false};
    std::atomic<int> postersDone{0};
    std::atomic<int> posts{0};
    std::atomic<int> ranLate{0};
    int ran = 0; // only the polling (and shutting-down) thread runs callbacks

    std::vector<LatePosts> late(kPosters);
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
            // Posts without pause until it has posted kLatePosts of each kind after the shutdown.
            for (int i = 0; i < 1000000 && static_cast<int>(late[p].events.size()) < kLatePosts; ++i) {
                const bool after = shutDown;
                auto run = [&ran, &ranLate, after] { after ? ++ranLate : ++ran; };
                auto event = dispatcher.addEvent(run);
                auto scheduled = dispatcher.scheduleEvent(run, 0);
                auto cycle = dispatcher.cycleEvent(run, 0);
                dispatcher.deferEvent(run);
                ++posts;
                if (after) {
                    late[p].events.push_back(event);
                    late[p].scheduled.push_back(scheduled);
                    late[p].scheduled.push_back(cycle);
                }
            }
            ++postersDone;
        });

    const auto deadline = SteadyClock::now() + 5s;
    while (posts < 2000 && SteadyClock::now() < deadline)
        dispatcher.poll();
    dispatcher.shutdown(); // returns although the posters never pause
    shutDown = true;
    const int ranAtShutdown = ran;
    for (auto& poster : posters)
        poster.join();

    EXPECT_EQ(postersDone, kPosters);
    EXPECT_GT(ranAtShutdown, 0);
    EXPECT_EQ(ran, ranAtShutdown);
    EXPECT_EQ(ranLate, 0);
    for (const auto& poster : late) {
        ASSERT_EQ(poster.events.size(), static_cast<size_t>(kLatePosts));
        for (const auto& event : poster.events) {
            EXPECT_EQ(event->getName(), "Event"); // the never-queued event
            EXPECT_FALSE(event->isExecuted());
        }
        for (const auto& scheduled : poster.scheduled)
            EXPECT_FALSE(scheduled->isExecuted());
    }
}

// A post that saw the dispatcher running while its shutdown went on must not stay queued: it would run after
// a later init, long after its poster was told it was dropped.
TEST(DispatcherThreads, NoPostRacingTheShutdownSurvivesIntoTheNextInit)
{
    constexpr int kRounds = 60;
    EventDispatcher dispatcher;
    int ranAfterInit = 0; // only the polling thread runs callbacks
    bool reinitialised = false;
    auto run = [&] {
        if (reinitialised) ++ranAfterInit;
    };
    for (int round = 0; round < kRounds && ranAfterInit == 0; ++round) {
        reinitialised = false;
        dispatcher.init();
        g_clock.update();
        std::atomic<bool> stop{false};
        std::atomic<int> posts{0};
        std::vector<std::thread> posters;
        for (int p = 0; p < kPosters; ++p)
            posters.emplace_back([&] {
                while (!stop) {
                    dispatcher.addEvent(run);
                    dispatcher.scheduleEvent(run, 0);
                    dispatcher.deferEvent(run);
                    ++posts;
                }
            });
        while (posts < 50)
            dispatcher.poll();
        dispatcher.shutdown();
        stop = true;
        for (auto& poster : posters)
            poster.join();

        reinitialised = true;
        dispatcher.init();
        dispatcher.poll();
        dispatcher.shutdown();
    }
    EXPECT_EQ(ranAfterInit, 0);
}

TEST(DispatcherThreads, ScheduledPassSharesThePollersContextWithOtherPosters)
{
    constexpr int kPolls = 300;
    EventDispatcher dispatcher;
    dispatcher.init();
    g_clock.update();

    // A delay-0 cycle re-enters the poller's own context on every poll, while another thread of that
    // context posts into it.
    int cycleRuns = 0;
    dispatcher.cycleEvent([&cycleRuns] { ++cycleRuns; }, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ran = 0;
    const size_t pollerContext = contextOf(stdext::getThreadId());
    std::thread neighbour = threadOnContext([pollerContext](size_t context) { return context == pollerContext; },
                                            [&] {
                                                while (!stop && posted < 200000) {
                                                    dispatcher.addEvent([&ran] { ++ran; });
                                                    dispatcher.scheduleEvent([&ran] { ++ran; }, 0);
                                                    posted += 2;
                                                }
                                            });
    for (int i = 0; i < kPolls; ++i)
        dispatcher.poll();
    stop = true;
    neighbour.join();
    dispatcher.poll();

    EXPECT_EQ(cycleRuns, kPolls + 1);
    EXPECT_EQ(ran, posted);
    dispatcher.shutdown();
}

TEST(DispatcherThreads, MainDispatcherQueuesOtherThreadsEventsForTheMainThread)
{
    ASSERT_EQ(stdext::getThreadId(), g_mainThreadId);
    g_mainDispatcher.init();
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    int ranOnMain = 0;
    int ranElsewhere = 0;
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&] {
            for (int i = 0; i < 500 && !stop; ++i) {
                g_mainDispatcher.addEvent(
                    [&] { ++(stdext::getThreadId() == g_mainThreadId ? ranOnMain : ranElsewhere); });
                ++posted;
            }
        });
    const auto deadline = SteadyClock::now() + 5s;
    while (posted < kPosters * 500 && SteadyClock::now() < deadline)
        g_mainDispatcher.poll();
    for (auto& poster : posters)
        poster.join();
    g_mainDispatcher.poll();
    EXPECT_EQ(ranOnMain, kPosters * 500);
    EXPECT_EQ(ranElsewhere, 0);
}

} // namespace
