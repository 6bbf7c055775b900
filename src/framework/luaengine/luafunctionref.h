#pragma once

#include <cstdint>

// Holds a Lua function for the native callables made from it, so that the function runs even when the
// script dropped its own reference. Shared by every copy of one callable; the last copy releases the
// function on the Lua thread (posted to g_dispatcher when it goes elsewhere).
class LuaFunctionRef
{
public:
    // Takes over a registry reference of the current state.
    explicit LuaFunctionRef(int ref);
    ~LuaFunctionRef();
    LuaFunctionRef(const LuaFunctionRef&) = delete;
    LuaFunctionRef& operator=(const LuaFunctionRef&) = delete;

    // Pushes the function for a call; false, with the reason logged and the stack as it was, when the call
    // is made off the Lua thread or the function's state has gone.
    bool pushForCall() const;
    // Calls the function pushed by pushForCall with the arguments above it, drops the results and logs a
    // failure; the stack goes back to `base`.
    void finishCall(int numArgs, int base) const;

private:
    int m_ref;
    uint32_t m_generation;
};
