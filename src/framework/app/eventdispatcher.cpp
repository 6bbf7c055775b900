#include "framework/app/eventdispatcher.h"

#include <mutex>

#include "framework/app/eventallocator.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"
#include "framework/stdext/thread.h"

EventDispatcher g_dispatcher;
EventDispatcher g_textDispatcher;
EventDispatcher g_mainDispatcher;

namespace {
constexpr size_t kReservedEvents = 2000;
// Chains of work posting work at shutdown are a few links long.
constexpr size_t kMaxDrainRounds = 100;
}

EventDispatcher::ThreadContext::ThreadContext()
{
    events.reserve(kReservedEvents);
    scheduled.reserve(kReservedEvents);
}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::init()
{
    if (m_contexts.empty()) {
        const size_t count = std::max<size_t>(g_asyncPool.threadCount(), 1);
        for (size_t i = 0; i < count; ++i) m_contexts.push_back(std::make_unique<ThreadContext>());
    }
    m_state.store(State::Running, std::memory_order_release);
}

bool EventDispatcher::accepting() const
{
    const State state = m_state.load(std::memory_order_acquire);
    if (state == State::Running) return true;
    return state == State::Draining && stdext::getThreadId() == m_drainingThread.load(std::memory_order_relaxed);
}

EventDispatcher::ThreadContext& EventDispatcher::getThreadContext()
{
    return *m_contexts[stdext::getThreadId() % m_contexts.size()];
}

EventPtr EventDispatcher::addEventEx(std::string name, Event::Callback callback)
{
    if (!accepting()) return std::make_shared<Event>();

    if (this == &g_mainDispatcher && stdext::getThreadId() == g_mainThreadId) {
        callback(); // an empty callback throws std::bad_function_call, as calling it anywhere would
        return std::make_shared<Event>();
    }

    auto event = std::allocate_shared<Event>(EventAllocator<Event>(), std::move(name), std::move(callback));
    if (!queue(&ThreadContext::events, event)) return std::make_shared<Event>();
    return event;
}

template<typename T>
bool EventDispatcher::queue(std::vector<T> ThreadContext::*list, T work)
{
    // The shutdown may have begun since the caller looked. It empties every context under that context's lock
    // once it has stopped accepting, so work that still finds it accepting under the lock is work it will see.
    auto& context = getThreadContext();
    {
        std::lock_guard lock(context.lock);
        if (accepting()) {
            (context.*list).push_back(std::move(work));
            return true;
        }
    }
    // Refused work is destroyed outside the lock: what it captured may post or log when freed.
    return false;
}

ScheduledEventPtr EventDispatcher::postScheduled(std::string name, Event::Callback callback, int32_t delay,
                                                 int32_t maxCycles)
{
    if (!accepting()) return std::make_shared<ScheduledEvent>(std::move(name), nullptr, delay, maxCycles);

    auto event = std::allocate_shared<ScheduledEvent>(EventAllocator<ScheduledEvent>(), std::move(name),
                                                      std::move(callback), delay, maxCycles);
    if (!queue(&ThreadContext::scheduled, event))
        return std::make_shared<ScheduledEvent>(event->getName(), nullptr, delay, maxCycles);
    return event;
}

ScheduledEventPtr EventDispatcher::scheduleEventEx(std::string name, Event::Callback callback, int32_t delay)
{
    return postScheduled(std::move(name), std::move(callback), delay, 1);
}

ScheduledEventPtr EventDispatcher::cycleEventEx(std::string name, Event::Callback callback, int32_t delay)
{
    return postScheduled(std::move(name), std::move(callback), delay, 0);
}

void EventDispatcher::deferEventEx(std::string name, Event::Callback callback)
{
    if (!accepting()) return;
    // Only the polling thread adds to the list, and only while it polls.
    if (m_pollingThread.load(std::memory_order_relaxed) == stdext::getThreadId()) {
        m_deferredByPoll.emplace_back(std::move(name), std::move(callback));
        return;
    }
    queue(&ThreadContext::deferred, Event(std::move(name), std::move(callback)));
}

template<typename T>
void EventDispatcher::gather(std::vector<T>& into, std::vector<T>& from)
{
    if (from.empty()) return;
    // Keep the larger buffer in use instead of copying into the smaller one.
    if (into.size() < from.size()) into.swap(from);
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

void EventDispatcher::mergeEvents()
{
    for (auto& context : m_contexts) {
        std::lock_guard lock(context->lock);
        gather(m_events, context->events);
        gather(m_deferred, context->deferred);
        for (auto& event : context->scheduled) m_scheduled.insert(m_scheduled.end(), std::move(event));
        context->scheduled.clear();
    }
}

void EventDispatcher::executeEvents()
{
    if (m_events.empty()) return;
    for (auto& event : m_events) event->execute();
    m_events.clear();
}

void EventDispatcher::executeScheduledEvents()
{
    auto& context = getThreadContext();
    auto it = m_scheduled.begin();
    // Visited entries leave the schedule even when a callback throws: a cycle already re-queued in the
    // context must not stay here too.
    struct EraseVisited
    {
        decltype(m_scheduled)& schedule;
        decltype(m_scheduled)::iterator& end;
        ~EraseVisited() { schedule.erase(schedule.begin(), end); }
    } eraseVisited{m_scheduled, it};

    for (; it != m_scheduled.end(); ++it) {
        const auto& event = *it;
        if (event->remainingTicks() > 0) break;
        event->execute();
        if (event->nextCycle()) {
            std::lock_guard lock(context.lock);
            context.scheduled.push_back(event);
        }
    }
}

void EventDispatcher::executeDeferEvents()
{
    // What other threads defer meanwhile waits in their contexts for the next poll: were the poll to gather
    // it too, threads that keep deferring would keep the poll from ever returning.
    for (;;) {
        for (auto& event : m_deferred) event.execute();
        m_deferred.clear();
        if (m_deferredByPoll.empty()) return;
        m_deferred.swap(m_deferredByPoll);
    }
}

void EventDispatcher::poll()
{
    if (m_contexts.empty()) return;
    // Work that this poll's own callbacks defer still runs in this poll.
    m_pollingThread.store(stdext::getThreadId(), std::memory_order_relaxed);
    struct EndOfPoll
    {
        std::atomic<uint16_t>& pollingThread;
        ~EndOfPoll() { pollingThread.store(stdext::kNoThreadId, std::memory_order_relaxed); }
    } endOfPoll{m_pollingThread};
    mergeEvents();
    executeEvents();
    executeScheduledEvents();
    executeDeferEvents();
}

void EventDispatcher::shutdown()
{
    if (m_contexts.empty()) {
        m_state.store(State::ShutDown, std::memory_order_release);
        return;
    }
    m_drainingThread.store(stdext::getThreadId(), std::memory_order_relaxed);
    m_state.store(State::Draining, std::memory_order_release);
    // Each round runs what the previous one posted. Work that posts itself again on every run (a walk that
    // waits for a clock standing still during the shutdown) would keep the rounds going for ever: past the
    // bound, what is left is dropped with the rest.
    size_t rounds = 0;
    do {
        executeEvents();
        mergeEvents();
    } while (!m_events.empty() && ++rounds < kMaxDrainRounds);
    if (!m_events.empty())
        g_logger.warning("The shutdown stopped running immediate work after {} rounds and dropped {} events that "
                         "kept posting more, the first named '{}'",
                         kMaxDrainRounds, m_events.size(), m_events.front()->getName());

    m_state.store(State::ShutDown, std::memory_order_release);
    // Whoever still holds a dropped event (a widget its countdown, a script its timer) would keep its callback
    // and all that it captured, and a callback that holds its holder would never be freed: the dropped events
    // are cancelled, which frees their callbacks now, while the Lua state their captures may refer to is
    // still there. Callbacks are freed outside the locks, as what they captured may post or log when freed.
    std::vector<ScheduledEventPtr> scheduled(m_scheduled.begin(), m_scheduled.end());
    std::vector<EventPtr> events;
    events.swap(m_events);
    m_scheduled.clear();
    m_deferred.clear();
    m_deferredByPoll.clear();
    for (auto& context : m_contexts) {
        std::vector<Event> deferred;
        std::lock_guard lock(context->lock);
        gather(events, context->events);
        gather(scheduled, context->scheduled);
        deferred.swap(context->deferred);
    }
    for (const auto& event : scheduled)
        event->cancel();
    for (const auto& event : events)
        event->cancel();
}
