/*
 * Reads values from the Lua stack as native ones and works out which script a running function
 * came from. The reading methods leave the stack as it was; the popping ones read the top value
 * through them, then remove it. The source lookup walks up the call levels, pushing one function
 * at a time, until it meets a Lua function whose chunk name it can cut down to a directory.
 */
#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"

#include <cmath>

// Truncation toward zero with the low 32 bits kept, for every double: the wrap that the narrowing of an
// integer conversion gives, without the undefined behaviour of converting an out-of-range double.
int32_t LuaInterface::wrapToInt32(double value)
{
    // The open bounds let in fractions that still truncate into range, such as -2147483648.5. NaN
    // fails both comparisons and goes on to the next check.
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    if (!std::isfinite(value)) return 0;
    // fmod keeps the sign of its first operand, so a negative remainder is moved up by 2^32 before
    // the unsigned cast. For example, 4294967301 leaves 5, and -2147483649 becomes 2147483647.
    double low = std::fmod(std::trunc(value), 4294967296.0);
    if (low < 0) low += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(low));
}

std::string LuaInterface::toString(int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

std::string_view LuaInterface::toStringView(int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string_view(text, length) : std::string_view();
}

LuaObjectPtr LuaInterface::toObject(int index)
{
    const LuaObjectPtr* block = toObjectBlock(index);
    return block ? *block : LuaObjectPtr();
}

LuaObject* LuaInterface::toRawObject(int index)
{
    // The pointer carries no ownership: it stays valid only while some shared pointer, such as the
    // one in the block, holds the object.
    const LuaObjectPtr* block = toObjectBlock(index);
    return block ? block->get() : nullptr;
}

bool LuaInterface::popBoolean()
{
    const bool value = toBoolean(-1);
    pop();
    return value;
}

int32_t LuaInterface::popInteger()
{
    const int32_t value = toInteger(-1);
    pop();
    return value;
}

double LuaInterface::popNumber()
{
    const double value = toNumber(-1);
    pop();
    return value;
}

std::string LuaInterface::popString()
{
    // The text is copied before the pop, because Lua may collect its string once the value has
    // left the stack.
    std::string value = toString(-1);
    pop();
    return value;
}

LuaObjectPtr LuaInterface::popObject()
{
    LuaObjectPtr value = toObject(-1);
    pop();
    return value;
}

void* LuaInterface::popUserdata()
{
    void* value = toUserdata(-1);
    pop();
    return value;
}

void LuaInterface::getStackFunction(int level)
{
    lua_Debug record;
    if (lua_getstack(L, level, &record) == 1)
        lua_getinfo(L, "f", &record);
    else
        pushNil();
}

std::string LuaInterface::sourcePathOfFunction()
{
    lua_Debug record;
    // The ">" makes lua_getinfo take the function from the top of the stack and pop it, so the
    // caller has nothing left to remove.
    lua_getinfo(L, ">Sn", &record);
    const std::string_view source = record.source ? record.source : "";
    // Lua marks a chunk loaded from a file with a leading "@"; any other chunk has no path to
    // give.
    if (source.empty() || source.front() != '@') return std::string();

    std::string_view path = source.substr(1);
    // "@/mods/a/init.lua" gives "/mods/a"; a name without a slash is kept whole.
    if (const size_t slash = path.rfind('/'); slash != std::string_view::npos) path = path.substr(0, slash);
    if (const size_t colon = path.rfind(':'); colon != std::string_view::npos) path = path.substr(0, colon);
    return std::string(path);
}

std::string LuaInterface::getCurrentSourcePath(int level)
{
    // The thread first: another thread may not even read whether a state exists.
    if (!isOnLuaThread()) {
        g_logger.warning("getCurrentSourcePath is being called outside the context of the lua call.");
        return std::string();
    }
    if (!L) return std::string();
    // The walk ends because a level beyond the call stack pushes nil. Each rejected value is
    // popped before the next level is tried.
    for (;; ++level) {
        getStackFunction(level);
        if (isNil(-1)) {
            pop();
            return std::string();
        }
        if (isLuaFunction(-1)) return sourcePathOfFunction();
        pop();
    }
}

std::string LuaInterface::getSource(int level)
{
    // Zeroed, so that a level that does not exist gives ":0" rather than leftover memory.
    lua_Debug record{};
    if (lua_getstack(L, level, &record) == 1) lua_getinfo(L, "Sl", &record);
    // Built by hand: every widget asks for its creator's place, and a format call costs more than the lookup.
    std::string source(record.short_src);
    source += ':';
    source += std::to_string(record.currentline);
    return source;
}
