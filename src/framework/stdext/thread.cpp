#include "framework/stdext/thread.h"

namespace stdext {

namespace {
std::atomic<uint16_t> g_lastThreadId{kNoThreadId};
thread_local uint16_t t_threadId = kNoThreadId;
} // namespace

uint16_t getThreadId()
{
    if (t_threadId == kNoThreadId) {
        uint16_t id = ++g_lastThreadId;
        // After 65,535 threads the counter would hand out the "unassigned" value; skip it.
        if (id == kNoThreadId) id = ++g_lastThreadId;
        t_threadId = id;
    }
    return t_threadId;
}

} // namespace stdext

const uint16_t g_mainThreadId = stdext::getThreadId();
std::atomic<uint16_t> g_eventThreadId{stdext::kNoThreadId};
std::atomic<uint16_t> g_luaThreadId{stdext::kNoThreadId};
