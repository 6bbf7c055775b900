#include "framework/luaengine/luaexception.h"
#include "framework/luaengine/luainterface.h"

#include <fmt/format.h>

namespace {
// The one answer to a precompiled chunk, whichever way it came: LuaJIT does not verify bytecode, and a crafted
// chunk can break out of the interpreter.
std::string precompiledChunkRefusal(std::string_view source)
{
    const std::string_view name = source.starts_with('@') || source.starts_with('=') ? source.substr(1) : source;
    return fmt::format("{}: precompiled chunks are refused; load the script's source text instead", name);
}
} // namespace

void LuaInterface::loadBuffer(std::string_view buffer, std::string_view source)
{
    const std::string sourceName(source);
    if (luaL_loadbufferx(L, buffer.data(), buffer.size(), sourceName.c_str(), "t") != 0) {
        std::string error = popString();
        if (!buffer.empty() && buffer.front() == LUA_SIGNATURE[0]) error = precompiledChunkRefusal(source);
        throw LuaException(error, 0, LuaException::KeepStack{});
    }
}

int LuaInterface::luaLoadSourceText(lua_State* state)
{
    lua_settop(state, 4);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    lua_pushliteral(state, "t");
    lua_pushvalue(state, 4);
    lua_call(state, 4, LUA_MULTRET);
    // With the mode fixed to text, the base library's only mode error is a precompiled chunk.
    const char* const error = lua_gettop(state) == 6 && lua_isnil(state, 5) ? lua_tostring(state, 6) : nullptr;
    if (error && std::string_view(error) == "attempt to load chunk with wrong mode") {
        const char* const name = lua_tostring(state, 2);
        const std::string refusal = precompiledChunkRefusal(name ? name : "load");
        lua_pop(state, 1);
        lua_pushlstring(state, refusal.data(), refusal.size());
    }
    return lua_gettop(state) - 4;
}

void LuaInterface::loadFunction(std::string_view buffer, std::string_view source)
{
    if (buffer.empty()) {
        pushNil();
        return;
    }
    const std::string code = buffer.size() >= 8 && buffer.starts_with("function")
                                 ? fmt::format("__func = {}", buffer)
                                 : fmt::format("__func = function(self)\n{}\nend", buffer);
    loadBuffer(code, source);
    safeCall(0);
    getGlobal("__func");
    pushNil();
    setGlobal("__func");
}

void LuaInterface::evaluateExpression(std::string_view expression, std::string_view source)
{
    if (expression.empty()) {
        pushNil();
        return;
    }
    loadBuffer(fmt::format("__exp = ({})", expression), source);
    safeCall(0);
    getGlobal("__exp");
    pushNil();
    setGlobal("__exp");
}

int LuaInterface::runBuffer(std::string_view buffer, std::string_view source)
{
    loadBuffer(buffer, source);
    safeCall(0, 0);
    return 0;
}

int LuaInterface::newSandboxEnv()
{
    newTable();
    newTable();
    getRef(m_globalEnv);
    setField("__index", -2);
    setMetatable(-2);
    return ref();
}

void LuaInterface::setGlobalEnvironment(int env)
{
    pushThread();
    getRef(env);
    setEnv(-2);
    pop(1);
}

void LuaInterface::clearTable(int index)
{
    pushNil();
    if (!next(index - 1)) return;
    pop(1);
    while (true) {
        pushValue(-1);
        if (!next(index - 2)) {
            pushNil();
            rawSet(index - 2);
            return;
        }
        pop(1);
        insert(-2);
        pushNil();
        rawSet(index - 3);
    }
}
