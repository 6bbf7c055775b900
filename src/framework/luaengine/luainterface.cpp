#include "framework/luaengine/luainterface.h"

#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luaobject.h"
#include "framework/stdext/thread.h"

#include <random>

LuaInterface g_lua;

namespace {
// Keys of the weak-value table; the numbering wraps before the largest signed 32-bit value.
int g_weakRefCounter = 0;
bool g_collecting = false;

uint64_t newObjectTag()
{
    std::random_device source;
    uint64_t tag = 0;
    while (tag == 0)
        tag = (static_cast<uint64_t>(source()) << 32) | source();
    return tag;
}

// A registry reference to a new table whose values do not keep what they hold alive.
int newWeakValuedTableRef(LuaInterface& lua)
{
    lua.newTable();
    lua.newTable();
    lua.pushString("v");
    lua.setField("__mode", -2);
    lua.setMetatable(-2);
    return lua.ref();
}
} // namespace

bool LuaInterface::isOnLuaThread()
{
    const uint16_t luaThread = g_luaThreadId.load(std::memory_order_relaxed);
    const uint16_t allowed = luaThread == stdext::kNoThreadId ? g_mainThreadId : luaThread;
    return stdext::getThreadId() == allowed;
}

void LuaInterface::init()
{
    createLuaState();

    pushThread();
    getEnv(-1);
    m_globalEnv = ref();
    pop(1);

    registerLuaObjectClass();

    // Relative names in the virtual file system are taken from the directory of the running script.
    ResourceManager::Hooks hooks;
    hooks.currentSourcePath = [] { return g_lua.getCurrentSourcePath(0); };
    g_resources.setHooks(std::move(hooks));

    g_logger.setLuaTraceback([] {
        // Only the Lua thread may read its own stack, and only while a native call from Lua is running.
        if (!isOnLuaThread() || !g_lua.hasState() || g_lua.getNativeCallDepth() == 0) return std::string();
        return g_lua.traceback("", 1);
    });
}

void LuaInterface::terminate()
{
    g_logger.setLuaTraceback(nullptr);
    closeLuaState();
}

void LuaInterface::createLuaState()
{
    L = luaL_newstate();
    if (!L) g_logger.fatal("Unable to create lua state");
    ++m_stateGeneration;
    m_objectTag = newObjectTag();
    LuaObject::resetMetatableCache();
    m_eventKeys.clear();

    luaL_openlibs(L);

    pushCFunction(&LuaInterface::scriptErrorHandler);
    m_errorHandlerRef = ref();

    m_weakTableRef = newWeakValuedTableRef(*this);
    m_eventObjectsRef = newWeakValuedTableRef(*this);
    m_lastEventObjectSlot = 0;

    pushString("__index");
    m_indexKeyRef = ref();
    pushString("fieldmethods");
    m_fieldMethodsKeyRef = ref();
    pushString("methods");
    m_methodsKeyRef = ref();

    installScriptLoaders();
}

void LuaInterface::closeLuaState()
{
    if (!L) return;
    lua_close(L);
    L = nullptr;
    m_classMetatables.clear();
    m_lastClassMetatable = nullptr;
    m_lastClass = nullptr;
    m_eventKeys.clear();
    // References of the closed state mean nothing in the next one.
    LuaObject::resetMetatableCache();
}

void LuaInterface::collectGarbage()
{
    if (g_collecting || !L) return;
    g_collecting = true;
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    g_collecting = false;
}

int LuaInterface::getMemoryUsage()
{
    const int kilobytes = L ? lua_gc(L, LUA_GCCOUNT, 0) : 0;
    return kilobytes > 0 ? kilobytes : 0;
}

int LuaInterface::weakRef()
{
    if (++g_weakRefCounter == 2147483647) g_weakRefCounter = 0;
    getRef(m_weakTableRef);
    insert(-2);
    rawSeti(g_weakRefCounter, -2);
    pop(1);
    return g_weakRefCounter;
}

void LuaInterface::getWeakRef(int weakRef)
{
    getRef(m_weakTableRef);
    rawGeti(weakRef, -1);
    remove(-2);
}

void LuaInterface::getGlobalField(const std::string& global, const std::string& key)
{
    getGlobal(global);
    // A script may have replaced the table with a number or a boolean, and indexing those raises outside any
    // protected call: such a global holds no field, as nil does.
    if (!isTable(-1)) {
        pop(1);
        pushNil();
        return;
    }
    getField(key, -1);
    remove(-2);
}
