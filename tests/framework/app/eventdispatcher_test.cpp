#include "dispatchertesting.h"
#include "support/logcapture.h"
#include "framework/app/eventdispatcher.h"
#include "framework/stdext/thread.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A dispatcher of the test's own, and a record of the order in which its callbacks ran.
class DispatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher.init();
        g_clock.update();
    }
    void TearDown() override { dispatcher.shutdown(); }

    Event::Callback note(std::string name)
    {
        return [this, name] { ran.push_back(name); };
    }
    // The names that ran in the next poll.
    Names poll()
    {
        ran.clear();
        dispatcher.poll();
        return ran;
    }

    EventDispatcher dispatcher;
    Names ran;
};

TEST_F(DispatcherTest, ImmediateEventsRunAtTheNextPollInPostingOrder)
{
    const auto first = dispatcher.addEvent(note("a"));
    dispatcher.addEvent(note("b"));
    const auto named = dispatcher.addEventEx("Named", note("c"));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(first->getName(), "Event");
    EXPECT_EQ(named->getName(), "Named");

    EXPECT_EQ(poll(), (Names{"a", "b", "c"}));
    EXPECT_TRUE(first->isExecuted());
    EXPECT_TRUE(poll().empty());
}

struct ContextOrderCase
{
    int fromFirstContext;
    int fromLaterContext;
    Names expected;
};

TEST_F(DispatcherTest, ContextsAreGatheredInOrderAndALargerContextGoesInFront)
{
    ASSERT_EQ(contextOf(stdext::getThreadId()), 0u); // the test thread posts into the first context
    const std::vector<ContextOrderCase> cases = {
        {1, 2, {"later 0", "later 1", "first 0"}},
        {2, 1, {"first 0", "first 1", "later 0"}},
        {2, 2, {"first 0", "first 1", "later 0", "later 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromFirstContext << " then " << c.fromLaterContext);
        runOnContext([](size_t context) { return context != 0; },
                     [&] {
                         for (int i = 0; i < c.fromLaterContext; ++i)
                             dispatcher.addEvent(note("later " + std::to_string(i)));
                     });
        for (int i = 0; i < c.fromFirstContext; ++i)
            dispatcher.addEvent(note("first " + std::to_string(i)));
        EXPECT_EQ(poll(), c.expected);
    }
}

TEST_F(DispatcherTest, ScheduledEventsRunByDueTimeAndEqualTimesInGatheringOrder)
{
    dispatcher.scheduleEvent(note("late"), 6);
    dispatcher.scheduleEvent(note("early"), 2);
    dispatcher.scheduleEvent(note("tie 1"), 4);
    // Posted later, but from the first context, so it is gathered before the other context's tie.
    runOnContext([](size_t context) { return context != 0; },
                 [&] { dispatcher.scheduleEvent(note("tie from a later context"), 4); });
    dispatcher.scheduleEvent(note("tie 2"), 4);
    const auto pending = dispatcher.scheduleEventEx("Pending", note("not yet"), 60000);

    EXPECT_TRUE(poll().empty());
    advanceClock(7);
    EXPECT_EQ(poll(), (Names{"early", "tie 1", "tie 2", "tie from a later context", "late"}));
    EXPECT_FALSE(pending->isExecuted());
    EXPECT_GT(pending->remainingTicks(), 0);
    EXPECT_EQ(pending->getName(), "Pending");
}

TEST_F(DispatcherTest, ScheduledEventRunsOnceAndReleasesItsCallback)
{
    Watched watched;
    const auto event = dispatcher.scheduleEvent(watched.callback(), 0);
    EXPECT_EQ(event->getName(), "ScheduledEvent");
    EXPECT_EQ(event->maxCycles(), 1);
    dispatcher.poll();
    dispatcher.poll();
    EXPECT_EQ(watched.runs, 1);
    EXPECT_TRUE(event->isExecuted());
    EXPECT_EQ(event->cyclesExecuted(), 1);
    EXPECT_TRUE(watched.released());
}

TEST_F(DispatcherTest, LaggingCycleCatchesUpOneRunPerPoll)
{
    constexpr int kDelay = 20;
    Watched watched;
    const auto cycle = dispatcher.cycleEvent(watched.callback(), kDelay);
    EXPECT_EQ(cycle->getName(), "CycleEvent");
    EXPECT_EQ(cycle->maxCycles(), 0);
    const int32_t firstDue = cycle->ticks();

    advanceClock(3 * kDelay + 5);
    const int32_t now = static_cast<int32_t>(g_clock.millis());
    const int behind = (now - firstDue) / kDelay + 1; // due times firstDue, +20, ... up to now
    ASSERT_GE(behind, 3);
    for (int pollCount = 1; pollCount <= behind; ++pollCount) {
        dispatcher.poll();
        ASSERT_EQ(watched.runs, pollCount); // never twice in one poll
    }
    dispatcher.poll();
    dispatcher.poll();
    EXPECT_EQ(watched.runs, behind); // caught up: waits for the next due time
    EXPECT_EQ(cycle->cyclesExecuted(), behind);
    EXPECT_EQ(cycle->ticks(), firstDue + behind * kDelay);
    EXPECT_GT(cycle->remainingTicks(), 0);
    EXPECT_TRUE(cycle->isExecuted());
}

TEST_F(DispatcherTest, CancelledWorkNeverRuns)
{
    Watched immediate;
    Watched scheduled;
    const auto event = dispatcher.addEvent(immediate.callback());
    const auto timer = dispatcher.scheduleEvent(scheduled.callback(), 2);
    event->cancel();
    timer->cancel();
    EXPECT_TRUE(immediate.released());
    EXPECT_TRUE(scheduled.released());
    dispatcher.poll();
    advanceClock(3);
    dispatcher.poll();
    EXPECT_EQ(immediate.runs + scheduled.runs, 0);
    EXPECT_FALSE(event->isExecuted());
    EXPECT_FALSE(timer->isExecuted());
    EXPECT_EQ(timer->cyclesExecuted(), 1); // it was due: execute ran nothing, and it left the schedule
    dispatcher.poll();
    EXPECT_EQ(timer->cyclesExecuted(), 1);

    // A cycle that cancels itself on its third run.
    int runs = 0;
    ScheduledEventPtr cycle;
    cycle = dispatcher.cycleEvent(
        [&] {
            if (++runs == 3) cycle->cancel();
        },
        0);
    for (int i = 0; i < 6; ++i)
        dispatcher.poll();
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(cycle->isCanceled());
}

TEST_F(DispatcherTest, CallbacksQueueWorkForTheRightPoll)
{
    dispatcher.addEvent([this] {
        ran.push_back("event");
        dispatcher.addEvent(note("event from event"));
        dispatcher.scheduleEvent(note("scheduled from event"), 0);
        dispatcher.deferEvent(note("deferred from event"));
    });
    dispatcher.scheduleEvent(note("scheduled"), 0);
    dispatcher.deferEvent([this] {
        ran.push_back("deferred");
        dispatcher.deferEventEx("Nested", note("deferred from deferred"));
    });

    // Deferred work runs last, and deferred work posted meanwhile still runs in the same poll.
    EXPECT_EQ(poll(), (Names{"event", "scheduled", "deferred", "deferred from event", "deferred from deferred"}));
    // Immediate and scheduled work posted by a callback waits for the next poll, scheduled after immediate.
    EXPECT_EQ(poll(), (Names{"event from event", "scheduled from event"}));
    EXPECT_TRUE(poll().empty());
}

TEST_F(DispatcherTest, WorkThatOtherThreadsDeferDuringAPollWaitsForTheNextPoll)
{
    // Were a poll to wait for it, threads that keep deferring would keep the poll from ever returning. The
    // poster shares the poller's insertion context in one case and has one of its own in the other.
    const size_t pollerContext = contextOf(stdext::getThreadId());
    for (const bool sharesContext : {true, false}) {
        SCOPED_TRACE(sharesContext ? "poster shares the poller's context" : "poster has a context of its own");
        const auto deferElsewhere = [&](const std::string& name) {
            runOnContext([&](size_t context) { return (context == pollerContext) == sharesContext; },
                         [&] { dispatcher.deferEvent(note(name)); });
        };
        dispatcher.addEvent([&] {
            ran.push_back("event");
            deferElsewhere("deferred while the events ran");
        });
        dispatcher.deferEvent([&] {
            ran.push_back("deferred");
            deferElsewhere("deferred while the deferred work ran");
        });

        EXPECT_EQ(poll(), (Names{"event", "deferred"}));
        EXPECT_EQ(poll(), (Names{"deferred while the events ran", "deferred while the deferred work ran"}));
    }
}

// Counts the copies of a callback's capture.
struct CopyCounter
{
    explicit CopyCounter(int* copies) : copies(copies) {}
    CopyCounter(const CopyCounter& other) : copies(other.copies) { ++*copies; }
    CopyCounter(CopyCounter&&) = default;
    int* copies;
};

TEST_F(DispatcherTest, DeferredEventsAreMovedNotCopiedWhenTheirListsGrow)
{
    // A copy would run the capture's copy and, for the old copy, its destructor under the context's lock,
    // where a destructor that posts to this dispatcher would wait for that lock forever.
    int copies = 0;
    int runs = 0;
    for (int i = 0; i < 300; ++i) {
        Event::Callback callback = [counter = CopyCounter(&copies), &runs] { ++runs; };
        copies = 0; // the copy into the callable itself does not count
        dispatcher.deferEvent(std::move(callback));
        ASSERT_EQ(copies, 0) << "at post " << i;
    }
    dispatcher.poll();
    EXPECT_EQ(runs, 300);
    EXPECT_EQ(copies, 0);
}

TEST_F(DispatcherTest, ThrowingCallbackLeavesThePollAndTheRestRunsLater)
{
    int throws = 1;
    auto throwOnce = [&throws] {
        if (throws-- > 0) throw std::runtime_error("callback failed");
    };
    dispatcher.addEvent(note("before"));
    dispatcher.addEvent(throwOnce);
    dispatcher.addEvent(note("after"));
    EXPECT_THROW(dispatcher.poll(), std::runtime_error);
    EXPECT_EQ(ran, Names{"before"});
    EXPECT_EQ(poll(), Names{"after"});

    // A cycle that re-entered the schedule before the throw runs once in the next poll, not twice.
    throws = 1;
    int cycleRuns = 0;
    dispatcher.cycleEvent([&cycleRuns] { ++cycleRuns; }, 0);
    dispatcher.scheduleEvent(throwOnce, 0);
    EXPECT_THROW(dispatcher.poll(), std::runtime_error);
    EXPECT_EQ(cycleRuns, 1);
    dispatcher.poll();
    EXPECT_EQ(cycleRuns, 2);
}

TEST_F(DispatcherTest, ShutdownRunsImmediateWorkToItsEndAndDropsTheRest)
{
    Watched scheduled;
    Watched cycle;
    Watched deferred;
    Watched scheduledLate;
    Watched deferredLate;
    dispatcher.scheduleEvent(scheduled.callback(), 0);
    dispatcher.cycleEvent(cycle.callback(), 0);
    dispatcher.deferEvent(deferred.callback());
    dispatcher.addEvent([&] {
        ran.push_back("first");
        dispatcher.scheduleEvent(scheduledLate.callback(), 0);
        dispatcher.deferEvent(deferredLate.callback());
        dispatcher.addEvent([&] {
            ran.push_back("second");
            dispatcher.addEvent(note("third"));
        });
    });
    // Other threads posting while the shutdown drains are already dropped, so they cannot keep it going.
    Watched foreign;
    EventPtr foreignEvent;
    dispatcher.addEvent([&] { std::thread([&] { foreignEvent = dispatcher.addEvent(foreign.callback()); }).join(); });

    dispatcher.shutdown();
    EXPECT_EQ(ran, (Names{"first", "second", "third"}));
    EXPECT_EQ(foreign.runs, 0);
    EXPECT_TRUE(foreign.released());
    EXPECT_FALSE(foreignEvent->isExecuted());
    for (const Watched* dropped : {&scheduled, &cycle, &deferred, &scheduledLate, &deferredLate}) {
        EXPECT_EQ(dropped->runs, 0);
        EXPECT_TRUE(dropped->released());
    }
}

// Posts itself again on every run, as a walk does while it waits for a clock that stands still; it gives up
// by itself only far beyond any chain of work that a shutdown runs to its end.
struct SelfReposting
{
    static constexpr int kGivesUpAfter = 100'000;
    explicit SelfReposting(EventDispatcher& to) : dispatcher(to) {}

    EventDispatcher& dispatcher;
    Watched watched;
    EventPtr pending;

    void post()
    {
        pending = dispatcher.addEventEx("Reposting", [this, run = watched.callback()] {
            run();
            if (watched.runs < kGivesUpAfter) post();
        });
    }
};

TEST_F(DispatcherTest, ShutdownEndsAlthoughAnEventKeepsPostingItselfAndStillEndsTheChainsBesideIt)
{
    SelfReposting reposting{dispatcher};
    reposting.post();
    constexpr int kLinks = 20;
    int linksRun = 0;
    std::function<void()> link = [&] {
        if (++linksRun < kLinks) dispatcher.addEvent(link);
    };
    dispatcher.addEvent(link);

    const std::string log = capturingLogLines([&] { dispatcher.shutdown(); });
    EXPECT_LT(reposting.watched.runs, SelfReposting::kGivesUpAfter) << "the shutdown waited for it to give up";
    EXPECT_EQ(linksRun, kLinks);
    EXPECT_TRUE(reposting.pending->isCanceled());
    EXPECT_FALSE(reposting.pending->isExecuted());
    EXPECT_TRUE(reposting.watched.released());
    EXPECT_THAT(log, testing::HasSubstr("'Reposting'"));
}

// Holds its own pending event, whose callback holds it back, as a countdown widget does; when it goes, it
// cancels the event, as such holders do. The capture is too large to live inside the callable.
struct SelfHolding
{
    ScheduledEventPtr event;
    ~SelfHolding()
    {
        if (event) event->cancel();
    }
};

TEST(DispatcherShutdown, FreesTheCallbacksOfDroppedEventsThatTheirHoldersStillHold)
{
    using Post = ScheduledEventPtr (EventDispatcher::*)(Event::Callback, int32_t);
    struct Case
    {
        const char* what;
        Post post;
        int32_t delay;
        bool ranOnce;
    };
    for (const Case& c : {Case{"a timer not yet due", &EventDispatcher::scheduleEvent, 60'000, false},
                          Case{"a cycle that ran and waits again", &EventDispatcher::cycleEvent, 0, true}}) {
        EventDispatcher dispatcher;
        dispatcher.init();
        g_clock.update();
        auto holder = std::make_shared<SelfHolding>();
        const std::weak_ptr<SelfHolding> watched = holder;
        holder->event = (dispatcher.*c.post)([holder, padding = std::string(64, 'x')] {}, c.delay);
        const ScheduledEventPtr event = holder->event;
        holder.reset();
        if (c.ranOnce) dispatcher.poll();
        ASSERT_FALSE(watched.expired()) << c.what << ": its own callback holds it";

        dispatcher.shutdown();
        EXPECT_TRUE(watched.expired()) << c.what;
        EXPECT_TRUE(event->isCanceled()) << c.what;
    }
}

// A dispatcher that is not running (not yet started, or shut down) takes every post and drops it.
void expectPostsDropped(EventDispatcher& dispatcher)
{
    Watched watched;
    const auto event = dispatcher.addEventEx("Named", watched.callback());
    EXPECT_EQ(event->getName(), "Event");
    EXPECT_TRUE(watched.released());

    const auto scheduled = dispatcher.scheduleEventEx("Timer", watched.callback(), 50);
    EXPECT_EQ(scheduled->getName(), "Timer");
    EXPECT_EQ(scheduled->delay(), 50);
    EXPECT_EQ(scheduled->maxCycles(), 1);
    EXPECT_TRUE(watched.released());
    const auto cycle = dispatcher.cycleEvent(watched.callback(), 0);
    EXPECT_EQ(cycle->maxCycles(), 0);
    EXPECT_TRUE(watched.released());
    dispatcher.deferEvent(watched.callback());
    EXPECT_TRUE(watched.released());

    dispatcher.poll();
    advanceClock(1);
    dispatcher.poll();
    EXPECT_EQ(watched.runs, 0);
    for (const auto& never : {event, EventPtr(scheduled), EventPtr(cycle)}) {
        EXPECT_FALSE(never->isExecuted());
        EXPECT_FALSE(never->isCanceled());
    }
}

TEST_F(DispatcherTest, PostsAfterShutdownAreDropped)
{
    dispatcher.shutdown();
    expectPostsDropped(dispatcher);
}

TEST(Dispatcher, PostsBeforeInitAreDropped)
{
    EventDispatcher dispatcher;
    expectPostsDropped(dispatcher);
    dispatcher.shutdown();
}

TEST(MainDispatcher, RunsTheMainThreadsImmediateEventsInline)
{
    ASSERT_EQ(stdext::getThreadId(), g_mainThreadId);
    g_mainDispatcher.init();
    g_clock.update();

    int runs = 0;
    const auto inlineEvent = g_mainDispatcher.addEventEx("Named", [&runs] { ++runs; });
    EXPECT_EQ(runs, 1); // before addEvent returned
    EXPECT_EQ(inlineEvent->getName(), "Event");
    EXPECT_FALSE(inlineEvent->isExecuted());
    EXPECT_THROW(g_mainDispatcher.addEvent(nullptr), std::bad_function_call);

    // Scheduled work and other threads' immediate events wait for the main thread's poll.
    g_mainDispatcher.scheduleEvent([&runs] { ++runs; }, 0);
    uint16_t ranOn = stdext::kNoThreadId;
    EventPtr posted;
    std::thread([&] { posted = g_mainDispatcher.addEvent([&ranOn] { ranOn = stdext::getThreadId(); }); }).join();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(posted->isExecuted());

    g_mainDispatcher.poll();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ranOn, g_mainThreadId);
    EXPECT_TRUE(posted->isExecuted());

    // Any other dispatcher queues the main thread's events like everyone's.
    EventDispatcher other;
    other.init();
    other.addEvent([&runs] { ++runs; });
    EXPECT_EQ(runs, 2);
    other.poll();
    EXPECT_EQ(runs, 3);
    other.shutdown();
}

} // namespace
