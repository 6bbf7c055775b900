#include "framework/app/event.h"

void Event::execute()
{
    if (!m_canceled && !m_executed && m_callback) {
        runCallback();
        m_executed = true;
    }
    m_callback = nullptr;
}

void Event::cancel()
{
    m_canceled = true;
    // Freeing the callback may free whoever holds this event, and that holder may cancel it once more: the
    // callback is out of the event before it is freed.
    const Callback released = std::move(m_callback);
    m_callback = nullptr;
}

Event::Callback Event::runCallback()
{
    // The callback may cancel its own event, which releases the callback; it is held here until it returns so
    // that it does not free itself while it runs. A callback that throws stays in place, as if never run.
    Callback running = std::move(m_callback);
    m_callback = nullptr;
    try {
        running();
    } catch (...) {
        if (!m_canceled) m_callback = std::move(running);
        throw;
    }
    return running;
}
