#pragma once

#include "framework/stdext/thread.h"

#include <cstdint>

// Plays the running logic loop: the given thread is the event thread until the scope ends.
struct EventThreadScope
{
    explicit EventThreadScope(uint16_t id) { g_eventThreadId = id; }
    ~EventThreadScope() { g_eventThreadId = stdext::kNoThreadId; }
    EventThreadScope(const EventThreadScope&) = delete;
    EventThreadScope& operator=(const EventThreadScope&) = delete;
};
