#include "framework/luaengine/luaexception.h"

#include "framework/luaengine/luainterface.h"

#include <fmt/format.h>

LuaException::LuaException(std::string_view error, int traceLevel)
{
    g_lua.clearStack();
    buildErrorMessage(error, traceLevel);
}

LuaException::LuaException(std::string_view error, int traceLevel, KeepStack)
{
    buildErrorMessage(error, traceLevel);
}

void LuaException::buildErrorMessage(std::string_view error, int traceLevel)
{
    if (traceLevel >= 0)
        m_message = fmt::format("LUA ERROR: {}", g_lua.traceback(error, traceLevel));
    else
        m_message = fmt::format("LUA ERROR:\n{}", error);
}

LuaBadNumberOfArgumentsException::LuaBadNumberOfArgumentsException(int expected, int got)
{
    std::string error = "attempt to call a function with wrong number of arguments";
    if (expected >= 0 && got >= 0) error = fmt::format("{} (expected {}, but got {})", error, expected, got);
    buildErrorMessage(error, 1);
}

LuaBadValueCastException::LuaBadValueCastException(std::string_view luaTypeName, std::string_view nativeTypeName)
{
    buildErrorMessage(fmt::format("attempt to cast a '{}' lua value to '{}'", luaTypeName, nativeTypeName), 0);
}
