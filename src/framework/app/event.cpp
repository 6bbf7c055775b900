#include "framework/app/event.h"

void Event::execute()
{
    if (!m_canceled && !m_executed && m_callback) {
        m_callback();
        m_executed = true;
    }
    m_callback = nullptr;
}

void Event::cancel()
{
    m_canceled = true;
    m_callback = nullptr;
}
