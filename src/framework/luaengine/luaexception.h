#pragma once

#include "framework/stdext/exception.h"

#include <string>
#include <string_view>

// A failure between native code and Lua, with the "LUA ERROR" text that ends up in the log.
class LuaException : public stdext::exception
{
public:
    // Empties the current Lua stack first: whatever the failed call left there is of no use.
    explicit LuaException(std::string_view error, int traceLevel = 0);
    // For the failures of calls made by native code: the stack has already been put back to its height
    // before the call, so values that the caller keeps below it survive.
    struct KeepStack
    {
    };
    LuaException(std::string_view error, int traceLevel, KeepStack);

protected:
    // The subclasses leave the stack as it is.
    LuaException() = default;

    // A level of 0 or more appends the Lua traceback from that level; a negative level takes an error that
    // already carries one.
    void buildErrorMessage(std::string_view error, int traceLevel);
};

// Raised by nothing in the program (the binders force the argument count); kept for callers that check counts.
class LuaBadNumberOfArgumentsException : public LuaException
{
public:
    explicit LuaBadNumberOfArgumentsException(int expected = -1, int got = -1);
};

// Raised when a Lua value cannot become the native type a bound function asks for.
class LuaBadValueCastException : public LuaException
{
public:
    LuaBadValueCastException(std::string_view luaTypeName, std::string_view nativeTypeName);
};
