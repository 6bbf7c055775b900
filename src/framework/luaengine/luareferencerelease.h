#pragma once

#include <cstdint>

// Releases a registry reference of the Lua state that `generation` counts (LuaInterface::getStateGeneration)
// from any thread. Only the Lua thread touches the registry: from another thread the release is posted to
// g_dispatcher. A reference into a state that has closed meanwhile is not released into the next one.
void releaseLuaReference(int ref, uint32_t generation);
