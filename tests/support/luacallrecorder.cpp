/*
 * Keeps a Lua table in the registry whose closures all append to one list, so calls to different
 * fields stay in the order they happened. Native code makes closures through its `make` and
 * empties the list through its `take`. Each method here leaves the Lua stack as high as it found
 * it, except pushRecorder, which leaves one function for its caller to store.
 */
#include "support/luacallrecorder.h"

#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"

namespace {

// Gives a table: `make(name, skipSelf)` returns a recording function, `take()` the calls since the last take.
constexpr const char* kRecorder = R"(
    local calls = {}
    local function describe(value)
        if type(value) == 'string' then return '"' .. value .. '"' end
        if type(value) == 'userdata' then
            local ok, name = pcall(function() return value:getClassName() end)
            if ok then return name end
        end
        return tostring(value)
    end
    local recorder = {}
    function recorder.make(name, skipSelf)
        return function(...)
            local words = {}
            for i = skipSelf and 2 or 1, select('#', ...) do
                words[#words + 1] = describe((select(i, ...)))
            end
            calls[#calls + 1] = name .. '(' .. table.concat(words, ', ') .. ')'
        end
    end
    function recorder.take()
        local taken = calls
        calls = {}
        return taken
    end
    return recorder
)";

} // namespace

LuaCallRecorder::LuaCallRecorder()
{
    g_lua.loadBuffer(kRecorder, "=LuaCallRecorder");
    // Runs the chunk, which returns the recorder table; the reference then keeps that table from
    // being collected.
    g_lua.safeCall(0, 1);
    m_recorderRef = g_lua.ref();
}

LuaCallRecorder::~LuaCallRecorder()
{
    g_lua.unref(m_recorderRef);
}

void LuaCallRecorder::pushRecorder(const std::string& name, bool skipSelf)
{
    g_lua.getRef(m_recorderRef);
    g_lua.getField("make", -1);
    g_lua.pushString(name);
    g_lua.pushBoolean(skipSelf);
    g_lua.safeCall(2, 1);
    // Drops the recorder table from under the new function, so exactly one value is added.
    g_lua.remove(-2);
}

void LuaCallRecorder::recordGlobalField(const std::string& global, const std::string& field)
{
    g_lua.getGlobal(global);
    if (!g_lua.isTable(-1)) {
        g_lua.pop();
        g_lua.newTable();
        // setGlobal takes this copy; the original stays on the stack for the setField below.
        g_lua.pushValue(-1);
        g_lua.setGlobal(global);
    }
    pushRecorder(global + "." + field, false);
    g_lua.setField(field, -2);
    g_lua.pop();
}

void LuaCallRecorder::recordField(LuaObject& object, const std::string& field)
{
    // The closure starts at its second argument, because the object passes itself as the first.
    pushRecorder(field, true);
    object.luaSetField(field);
    // As a script's assignment does: an event the object called before, when nothing listened, is heard now.
    object.markLuaFieldPresent(field);
}

std::vector<std::string> LuaCallRecorder::takeCalls()
{
    g_lua.getRef(m_recorderRef);
    g_lua.getField("take", -1);
    // `take` puts a fresh list in place of the old one, so a second take with no calls between
    // gives an empty vector.
    g_lua.safeCall(0, 1);
    g_lua.remove(-2);
    std::vector<std::string> calls;
    for (int i = 1;; ++i) {
        g_lua.rawGeti(i, -1);
        if (g_lua.isNil(-1)) break;
        calls.push_back(g_lua.popString());
    }
    // The nil that ended the loop and the list itself are still on the stack.
    g_lua.pop(2);
    return calls;
}
