#pragma once

#include <atomic>
#include <cstdint>

namespace stdext {

inline constexpr uint16_t kNoThreadId = 0xFFFF;

// A small id per thread, given in order of first request (the main thread asks first, before main, and
// gets 0). Ids are never reused.
uint16_t getThreadId();

} // namespace stdext

// The ids that the logger, the dispatchers and the guard on calls into Lua compare with. The event and
// Lua ids are kNoThreadId while no logic loop runs; they are atomic because the logic thread sets them
// while other threads read them.
extern const uint16_t g_mainThreadId;
extern std::atomic<uint16_t> g_eventThreadId;
extern std::atomic<uint16_t> g_luaThreadId;
