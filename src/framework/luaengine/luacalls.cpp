#include "framework/core/logger.h"
#include "framework/luaengine/luaexception.h"
#include "framework/luaengine/luainterface.h"

#include <exception>

namespace {
// What throwError raises inside a native call: the native-function entry turns it into a Lua error with
// exactly this text once nothing with a destructor is left on the native side. Not derived from
// std::exception, so that bound code catching the framework's exceptions lets it pass.
struct LuaRaisedError
{
    std::string message;
};

constexpr std::string_view kWrongResultCount = "function call didn't return the expected number of results";
} // namespace

int LuaInterface::safeCall(int numArgs, int numRets)
{
    return callUnderHandler(numArgs, numRets, true);
}

int LuaInterface::protectedCall(int numArgs, int numRets)
{
    return callUnderHandler(numArgs, numRets, false);
}

int LuaInterface::callUnderHandler(int numArgs, int numRets, bool logFailure)
{
    const int previousStackSize = getTop();
    const int errorIndex = previousStackSize - numArgs;
    getRef(m_errorHandlerRef);
    insert(errorIndex);

    const int status = pcall(numArgs, LUA_MULTRET, errorIndex);
    remove(errorIndex);
    if (status != 0) {
        const std::string error = popString();
        if (logFailure) g_logger.error("Lua exception: {}", error);
        throw LuaException(error, -1, LuaException::KeepStack{});
    }

    int rets = getTop() + numArgs + 1 - previousStackSize;
    if (numRets != -1) {
        for (; rets < numRets; ++rets)
            pushNil();
        for (; rets > numRets; --rets)
            pop();
    }
    return rets;
}

int LuaInterface::callHandlerValue(int numArgs, int numRets)
{
    const int base = getTop() - numArgs - 1;
    int rets = 0;
    try {
        if (isFunction(-numArgs - 1)) {
            rets = safeCall(numArgs);
            if (numRets != -1 && rets != numRets) throw LuaException(kWrongResultCount, 0, LuaException::KeepStack{});
        } else if (isTable(-numArgs - 1)) {
            bool handled = false;
            pushNil();
            while (next(-numArgs - 2)) {
                if (!isFunction(-1)) throw LuaException("attempt to call a non function", 0, LuaException::KeepStack{});
                for (int i = 0; i < numArgs; ++i)
                    pushValue(-numArgs - 2);
                const int results = safeCall(numArgs);
                if (results == 1) {
                    if (popBoolean()) {
                        handled = true;
                        pop(1);
                        break;
                    }
                } else if (results != 0) {
                    throw LuaException(kWrongResultCount, 0, LuaException::KeepStack{});
                }
            }
            pop(numArgs + 1);
            if (numRets == -1 || numRets == 1) {
                pushBoolean(handled);
                rets = 1;
            }
        } else if (isNil(-numArgs - 1)) {
            pop(numArgs + 1);
        } else {
            throw LuaException("attempt to call a non function value", 0, LuaException::KeepStack{});
        }
    } catch (const stdext::exception& e) {
        // Whatever the failed call left goes; what the caller had below it stays.
        lua_settop(L, base);
        rets = 0;
        g_logger.error("protected lua call failed: {}", e.what());
    }
    if (numRets != -1)
        for (; rets < numRets; ++rets)
            pushNil();
    return rets;
}

int LuaInterface::scriptErrorHandler(lua_State* state)
{
    const LuaStateSwitch current(state);
    std::string message = g_lua.popString();
    if (message.find("stack traceback:") == std::string::npos) message = g_lua.traceback(message, 1);
    g_lua.pushString(message);
    return 1;
}

std::string LuaInterface::traceback(std::string_view message, int level)
{
    if (!L) return std::string(message);
    // Built by the library itself rather than through the script-visible `debug.traceback`, which a script may
    // have replaced or removed: nothing here may raise. The library counts from the running function, which is
    // level 1 of `debug.traceback` (its own frame is its level 0).
    luaL_traceback(L, L, nullptr, level > 0 ? level - 1 : 0);
    return fmt::format("{}\n{}", message, popString());
}

void LuaInterface::throwError(std::string_view message)
{
    if (m_nativeCallDepth != 0) throw LuaRaisedError{std::string(message)};
    throw stdext::exception(std::string(message));
}

int LuaInterface::failNativeCall()
{
    --m_nativeCallDepth;
    std::string error;
    try {
        throw;
    } catch (const LuaRaisedError& e) {
        error = e.message;
    } catch (const stdext::exception& e) {
        error = fmt::format("C++ call failed: {}", traceback(e.what(), 0));
    } catch (const std::exception& e) {
        error = fmt::format("C++ std::exception: {}", traceback(e.what(), 0));
    } catch (...) {
        // A Lua error raised by an unprotected call inside the function: it carries its own value and goes on
        // to its protected call.
        if (!std::current_exception()) throw;
        error = traceback("Unknown C++ exception", 0);
    }
    while (getTop() > 0)
        pop();
    pushString(error);
    return -1;
}
