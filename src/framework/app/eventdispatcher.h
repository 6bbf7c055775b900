#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <absl/container/btree_set.h>

#include "framework/app/event.h"
#include "framework/app/scheduledevent.h"
#include "framework/app/spinlock.h"
#include "framework/stdext/thread.h"

// Runs callbacks posted from any thread on the one thread that polls it. Posting takes only the lock of
// the poster's own insertion context (one per pool worker, chosen by thread id), so threads with different
// contexts never contend; the poll gathers the contexts and runs the work with no lock held.
class EventDispatcher
{
public:
    ~EventDispatcher();

    // One insertion context per worker of `g_asyncPool`. Posts before `init` and after `shutdown` are
    // dropped (immediate and scheduled posts still return an event, which never runs).
    void init();
    // Runs the immediate work to its end, drops the scheduled and deferred work and cancels the dropped events,
    // so their callbacks are freed even where the events are still held. While it drains, posts from other
    // threads are already dropped, so threads that keep posting cannot keep it from ending; immediate work
    // that keeps posting itself again is dropped after a bounded number of rounds, so it cannot either.
    void shutdown();
    void poll();

    EventPtr addEvent(Event::Callback callback) { return addEventEx("Event", std::move(callback)); }
    EventPtr addEventEx(std::string name, Event::Callback callback);
    ScheduledEventPtr scheduleEvent(Event::Callback callback, int32_t delay)
    {
        return scheduleEventEx("ScheduledEvent", std::move(callback), delay);
    }
    ScheduledEventPtr scheduleEventEx(std::string name, Event::Callback callback, int32_t delay);
    ScheduledEventPtr cycleEvent(Event::Callback callback, int32_t delay)
    {
        return cycleEventEx("CycleEvent", std::move(callback), delay);
    }
    ScheduledEventPtr cycleEventEx(std::string name, Event::Callback callback, int32_t delay);
    // Runs at the end of the next poll, after everything else; cannot be cancelled. Deferred from a callback
    // of a poll, it runs at the end of that same poll.
    void deferEvent(Event::Callback callback) { deferEventEx("DeferEvent", std::move(callback)); }
    void deferEventEx(std::string name, Event::Callback callback);

private:
    struct alignas(64) ThreadContext
    {
        ThreadContext();
        std::vector<EventPtr> events;
        std::vector<Event> deferred;
        std::vector<ScheduledEventPtr> scheduled;
        alignas(64) SpinLock lock;
    };

    struct DueFirst
    {
        bool operator()(const ScheduledEventPtr& a, const ScheduledEventPtr& b) const
        {
            return a->ticks() < b->ticks();
        }
    };

    // Draining: shutdown runs the immediate work to its end; only that work may still post.
    enum class State : uint8_t { Idle, Running, Draining, ShutDown };

    bool accepting() const;
    ThreadContext& getThreadContext();
    // Adds the work to the poster's context unless the dispatcher stopped accepting meanwhile.
    template<typename T>
    bool queue(std::vector<T> ThreadContext::*list, T work);
    ScheduledEventPtr postScheduled(std::string name, Event::Callback callback, int32_t delay, int32_t maxCycles);
    void mergeEvents();
    void executeEvents();
    void executeScheduledEvents();
    void executeDeferEvents();
    template<typename T>
    static void gather(std::vector<T>& into, std::vector<T>& from);

    std::atomic<State> m_state{State::Idle};
    std::atomic<uint16_t> m_drainingThread{0};
    std::atomic<uint16_t> m_pollingThread{stdext::kNoThreadId};
    // Contexts are never freed before the dispatcher itself: a poster that saw the dispatcher running may
    // still be appending while it shuts down.
    std::vector<std::unique_ptr<ThreadContext>> m_contexts;
    std::vector<EventPtr> m_events;
    std::vector<Event> m_deferred;
    // What the running poll's own callbacks deferred; only the polling thread touches it.
    std::vector<Event> m_deferredByPoll;
    absl::btree_multiset<ScheduledEventPtr, DueFirst> m_scheduled;
};

// Runs on the logic thread: everything that touches scripts or game state.
extern EventDispatcher g_dispatcher;
// Runs where the texts are recorded: animated and static texts.
extern EventDispatcher g_textDispatcher;
// Runs on the main thread once per frame: work that needs the window or the OpenGL context.
extern EventDispatcher g_mainDispatcher;
