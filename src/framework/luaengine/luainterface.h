#pragma once

#include "framework/luaengine/declarations.h"
#include "framework/luaengine/luafieldname.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>
#include <string_view>

class LuaObjectLoan;

// The payload of an object userdata: the reference it owns and the tag of the state that pushed it.
struct LuaObjectBlock
{
    LuaObjectPtr object;
    uint64_t tag;
};

// The one wrapper of the Lua state (`g_lua`): its life cycle, the stack operations every other part of the
// Lua interface is written in, references, script loading, protected calls, the native-function entry and
// class registration. Everything runs on the Lua thread; nothing here locks.
class LuaInterface
{
public:
    // ---- life cycle (luainterface.cpp) ----
    void init();
    void terminate();
    // Two full collections; a call made while one runs (from a finaliser) returns at once.
    void collectGarbage();
    // The Lua heap in KiB.
    int getMemoryUsage();
    int getNativeCallDepth() const { return m_nativeCallDepth; }
    int getTotalObjectRefs() const { return m_totalObjRefs; }
    int getTotalFunctionRefs() const { return m_totalFuncRefs; }
    bool hasState() const { return L != nullptr; }
    // Counts the states made so far, so that a reference can tell which state it belongs to.
    uint32_t getStateGeneration() const { return m_stateGeneration; }

    // The thread that may touch the state: the logic loop's while it runs, the main thread otherwise.
    static bool isOnLuaThread();

    // ---- class registration and objects (luaclasses.cpp) ----
    void registerSingleton(std::string_view name);
    void registerClass(std::string_view className, std::string_view baseClass);
    void registerStaticFunction(std::string_view className, std::string_view functionName,
                                const LuaNativeFunction& function);
    void registerMemberFunction(std::string_view className, std::string_view functionName,
                                const LuaNativeFunction& function);
    void registerMemberField(std::string_view className, std::string_view field, const LuaNativeFunction& getter,
                             const LuaNativeFunction& setter);
    void registerGlobal(std::string_view functionName, const LuaNativeFunction& function);
    // Pops the value on top into the field `key` of the global table `global` (a class or a singleton).
    void storeInGlobalTable(std::string_view global, std::string_view key);
    // `object` must not be empty.
    void pushObject(const LuaObjectPtr& object);
    // For the member binders: the block of the object userdata at the index, null for nil, a light userdata or a
    // userdata that holds no object; false for the values that the object cast refuses.
    bool toObjectArgument(int index, LuaObjectPtr*& block)
    {
        block = toObjectBlock(index);
        return block || lua_isuserdata(L, index) || lua_isnil(L, index);
    }

    // ---- binding templates (luabinder.h) ----
    template <class C, class B = LuaObject> void registerClass();
    template <class C, typename F> void registerMemberFunction(std::string_view functionName, F function);
    template <typename F> void bindGlobal(std::string_view functionName, const F& function);
    template <class C, typename F> void bindStaticFunction(std::string_view functionName, const F& function);
    template <class C, typename F> void bindMemberFunction(std::string_view functionName, F function);
    template <typename F, class C>
    void bindSingletonMember(std::string_view global, std::string_view functionName, F function, C* instance);
    template <typename F>
    void bindSingletonMember(std::string_view global, std::string_view functionName, const F& function);

    // ---- script loading (luascripts.cpp) ----
    // Pushes the compiled chunk of a file of the virtual file system; a relative name is taken from the
    // directory of the running script.
    void loadScript(const std::string& fileName);
    // Source text only: precompiled chunks are refused.
    void loadBuffer(std::string_view buffer, std::string_view source);
    void loadFunction(std::string_view buffer, std::string_view source = "lua function buffer");
    void evaluateExpression(std::string_view expression, std::string_view source = "lua expression");
    int runScript(const std::string& fileName);
    int runBuffer(std::string_view buffer, std::string_view source);
    bool runScriptSafely(const std::string& fileName);
    void loadFiles(const std::string& directory, bool recursive = false, const std::string& contains = "");
    int newSandboxEnv();
    void setGlobalEnvironment(int env);
    void resetGlobalEnvironment() { setGlobalEnvironment(m_globalEnv); }
    // Removes every key of the table at a negative index, without metamethods.
    void clearTable(int index);

    // ---- protected calls (luacalls.cpp) ----
    // Calls the function below the arguments; a Lua error is logged and thrown as LuaException.
    int safeCall(int numArgs = 0, int numRets = -1);
    // safeCall without its log, for callers that report the failure themselves: a script error is written once.
    int protectedCall(int numArgs = 0, int numRets = -1);
    // Calls a function, a table of handler functions (until one returns true) or nothing; failures are
    // logged and swallowed.
    int callHandlerValue(int numArgs = 0, int numRets = -1);
    std::string traceback(std::string_view message = "", int level = 0);
    // A Lua error inside a native call, a native exception outside one.
    [[noreturn]] void throwError(std::string_view message);

    // ---- calls from native code into Lua (luacallfield.h) ----
    template <typename... T> int luaCallGlobalField(std::string_view global, std::string_view field, const T&... args);
    template <typename R = void, typename... T>
    R callGlobalField(std::string_view global, std::string_view field, const T&... args);
    // What event calls know of a class metatable of this state.
    struct ClassMetatable
    {
        // The "__index" function that the registration of the metatable made.
        const void* indexEvent;
        // Whether the class's accessor tables or its bases' may hold a property getter, as found when
        // m_accessorsVersion was checkedVersion.
        uint32_t checkedVersion{0};
        bool mayHaveGetters{true};
    };
    // Pushes the userdata that an earlier event call made for the object and kept in its slot, while Lua still
    // holds it, so that firing events makes no new userdata each time, and then its metatable; gives the
    // metatable's record (see insertObjectField). Null, with nothing pushed, when there is none.
    ClassMetatable* pushEventObject(const LuaObject* object, int slot);
    // A slot of its own for an object's event userdata.
    int newEventObjectSlot();
    // pushObject and the metatable, keeping the new userdata in the slot for the next pushEventObject; gives the
    // metatable's record, null when a script had replaced the class's "_mt" global before its first push.
    ClassMetatable* pushNewEventObject(const LuaObjectPtr& object, int slot);
    // For an object with no event userdata alive: pushes the key's value and a new event userdata kept in the slot,
    // as insertObjectField leaves them, or nothing and false for a nil value. The lookup runs on the class
    // metatable first, as a userdata of the object would find it; only a found value, or a lookup that needs the
    // metamethod, makes the userdata, so that an event nobody handles leaves nothing for the collector. A slot of
    // LuaObject::kNoRef is taken (newEventObjectSlot) when the userdata is made.
    bool pushFieldWithNewEventObject(const LuaObjectPtr& object, int& slot, const HashedFieldName& key,
                                     EventKeyRefs* keys);
    enum class ObjectField
    {
        Missing,
        Found,
        // Only the metamethod can tell, and it needs the userdata where the lookup had nil.
        NeedsUserdata,
    };
    // With the object's userdata and its metatable on top: leaves the key's value and the userdata, read as a
    // script's `object.key` reads it (the order of the class's "__index" without a metamethod call while the
    // metatable's "__index" is still the class's own `indexEvent`, else through the metamethod). A nil value is
    // popped with the rest, and the answer is Missing. Nil in the userdata's place serves a lookup that needs no
    // metamethod; one that does pops both and answers NeedsUserdata.
    // `keys`, when given, are the name's keys kept by the object, which spare the lookup in m_eventKeys.
    ObjectField insertObjectField(const LuaObject& object, const HashedFieldName& key, ClassMetatable* klass,
                                  EventKeyRefs* keys);

    // ---- value conversions (luavaluecasts.h) ----
    template <class T> T checkedCast(int index);
    template <class T> T popAs();

    // ---- stack operations ----
    int getTop() { return lua_gettop(L); }
    void pop(int n = 1)
    {
        if (n > 0) lua_settop(L, -n - 1);
    }
    void clearStack() { pop(getTop()); }
    void insert(int index) { lua_insert(L, index); }
    void remove(int index) { lua_remove(L, index); }
    void pushValue(int index) { lua_pushvalue(L, index); }
    void pushNil() { lua_pushnil(L); }
    void pushBoolean(bool value) { lua_pushboolean(L, value ? 1 : 0); }
    void pushInteger(int32_t value) { lua_pushinteger(L, value); }
    void pushNumber(double value) { lua_pushnumber(L, value); }
    void pushString(std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }
    void pushCFunction(lua_CFunction function, int upvalues = 0) { lua_pushcclosure(L, function, upvalues); }
    void pushLightUserdata(void* pointer) { lua_pushlightuserdata(L, pointer); }
    void pushThread() { lua_pushthread(L); }
    // Pushes a Lua function that calls `function` (any callable of int(LuaInterface*), a LuaNativeFunction
    // among them), which it keeps by value in its upvalue (luanativefunction.h).
    template <typename F> void pushNativeFunction(F function);
    void newTable() { lua_createtable(L, 0, 0); }
    void createTable(int narr, int nrec) { lua_createtable(L, narr, nrec); }
    void* newUserdata(size_t size) { return lua_newuserdata(L, size); }
    void getTable(int index) { lua_gettable(L, index); }
    void setTable(int index) { lua_settable(L, index); }
    void getField(const char* key, int index) { lua_getfield(L, index, key); }
    void getField(const std::string& key, int index) { lua_getfield(L, index, key.c_str()); }
    void setField(const char* key, int index) { lua_setfield(L, index, key); }
    void setField(const std::string& key, int index) { lua_setfield(L, index, key.c_str()); }
    void rawGet(int index) { lua_rawget(L, index); }
    void rawSet(int index) { lua_rawset(L, index); }
    void rawGeti(int n, int index) { lua_rawgeti(L, index, n); }
    void rawSeti(int n, int index) { lua_rawseti(L, index, n); }
    void getMetatable(int index) { lua_getmetatable(L, index); }
    void setMetatable(int index) { lua_setmetatable(L, index); }
    void getEnv(int index) { lua_getfenv(L, index); }
    void setEnv(int index) { lua_setfenv(L, index); }
    bool next(int index) { return lua_next(L, index) != 0; }
    // Unprotected: a Lua error unwinds past the caller.
    void call(int numArgs, int numRets) { lua_call(L, numArgs, numRets); }
    int pcall(int numArgs, int numRets, int handler) { return lua_pcall(L, numArgs, numRets, handler); }
    // Raises the top value. Callers keep no object with a destructor alive in their frame.
    [[noreturn]] void error()
    {
        lua_error(L);
        __builtin_unreachable();
    }

    bool isNil(int index) { return lua_type(L, index) == LUA_TNIL; }
    bool isBoolean(int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
    bool isTable(int index) { return lua_type(L, index) == LUA_TTABLE; }
    bool isFunction(int index) { return lua_type(L, index) == LUA_TFUNCTION; }
    bool isNumber(int index) { return lua_isnumber(L, index) != 0; }
    bool isString(int index) { return lua_isstring(L, index) != 0; }
    bool isCFunction(int index) { return lua_iscfunction(L, index) != 0; }
    bool isUserdata(int index) { return lua_isuserdata(L, index) != 0; }
    bool isLuaFunction(int index) { return isFunction(index) && !isCFunction(index); }

    bool toBoolean(int index) { return lua_toboolean(L, index) != 0; }
    // Lua's truncation toward zero, with the low 32 bits kept; NaN and infinities read as 0.
    int32_t toInteger(int index)
    {
        const double value = lua_tonumber(L, index);
        if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
        return wrapToInt32(value);
    }
    double toNumber(int index) { return lua_tonumber(L, index); }
    std::string toString(int index);
    std::string_view toStringView(int index);
    void* toUserdata(int index) { return lua_touserdata(L, index); }
    // The identity of a table, function, thread or userdata; null for other values.
    const void* toPointer(int index) { return lua_topointer(L, index); }
    // Only a userdata made by pushObject holds an object; any other value reads as empty.
    LuaObjectPtr toObject(int index);
    LuaObject* toRawObject(int index);
    const char* typeName(int index) { return lua_typename(L, lua_type(L, index)); }
    int typeOf(int index) { return lua_type(L, index); }

    bool popBoolean();
    int32_t popInteger();
    double popNumber();
    std::string popString();
    LuaObjectPtr popObject();
    void* popUserdata();
    void* getUpvalueUserdata() { return lua_touserdata(L, lua_upvalueindex(1)); }

    // ---- references and globals ----
    int ref() { return luaL_ref(L, LUA_REGISTRYINDEX); }
    void unref(int ref)
    {
        if (ref >= 0 && L) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    }
    void getRef(int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }
    int weakRef();
    void getWeakRef(int weakRef);
    void getGlobal(const char* key) { lua_getfield(L, LUA_GLOBALSINDEX, key); }
    void getGlobal(const std::string& key) { getGlobal(key.c_str()); }
    void setGlobal(const char* key) { lua_setfield(L, LUA_GLOBALSINDEX, key); }
    void setGlobal(const std::string& key) { setGlobal(key.c_str()); }
    // Pushes global[key], or nil when the global is not a table: always one value.
    void getGlobalField(const std::string& global, const std::string& key);
    int getGlobalEnvironment() const { return m_globalEnv; }

    // ---- which script runs ----
    void getStackFunction(int level = 0);
    // Pops the function on top and gives the directory of the file it came from.
    std::string sourcePathOfFunction();
    std::string getCurrentSourcePath(int level = 0);
    std::string getSource(int level);

private:
    friend class LuaStateSwitch;
    friend class LuaObjectLoan;

    // The wrap of toInteger for values beyond the 32-bit range.
    static int32_t wrapToInt32(double value);

    void createLuaState();
    int callUnderHandler(int numArgs, int numRets, bool logFailure);
    void closeLuaState();
    void registerLuaObjectClass();
    // dofile, dofiles and loadfile through the virtual file system, `require` through it alone, and `load` and
    // `loadstring` of source text only.
    void installScriptLoaders();
    // Pops the file name on top of the calling state, loads it and leaves the chunk; false with the error
    // text on top instead.
    bool loadScriptFromTop(lua_State* state);
    // The work of loadFiles; false with the load error on top of the stack.
    bool runFiles(const std::string& directory, bool recursive, const std::string& contains);
    bool runFilesFromArguments(lua_State* state);

    template <typename F> static int nativeFunctionCallback(lua_State* state);
    template <typename F> static int luaCollectNativeFunction(lua_State* state);
    // The body of the native-function entry: returns the result count, or -1 with the error text on top.
    template <typename F> int callNativeFunction(lua_State* state, const F& function);
    // The exception that left a native function, handled: the error text goes on top and the answer is -1, or a
    // Lua error raised inside goes on to its protected call. Called only from a catch block, while the calling
    // state is current.
    int failNativeCall();
    static int scriptErrorHandler(lua_State* state);
    static int luaScriptLoader(lua_State* state);
    static int luaScriptDofile(lua_State* state);
    static int luaScriptDofiles(lua_State* state);
    static int luaScriptLoadfile(lua_State* state);
    // The base library's `load` (the closure's upvalue) with the mode fixed to source text; `loadstring` too.
    static int luaLoadSourceText(lua_State* state);

    static int objectIndexEvent(LuaInterface* lua);
    static int objectNewIndexEvent(LuaInterface* lua);
    static int objectEqualEvent(LuaInterface* lua);
    static int objectCollectEvent(LuaInterface* lua);
    // The block of the object userdata at the index, or null for any other value: only blocks that pushObject
    // made carry the state's tag. A light userdata has no length, so the size test also keeps its pointer from
    // being read.
    LuaObjectPtr* toObjectBlock(int index)
    {
        auto* const block = static_cast<LuaObjectBlock*>(lua_touserdata(L, index));
        if (!block || lua_objlen(L, index) != sizeof(LuaObjectBlock) || block->tag != m_objectTag) return nullptr;
        return &block->object;
    }
    // A lent object's userdata lets go of `reference`: the outermost loan of the block keeps it.
    void passToLoan(const LuaObjectPtr* block, LuaObjectPtr& reference);
    // The record of a class metatable, null for any other table.
    ClassMetatable* classMetatable(const void* metatable)
    {
        if (metatable != m_lastClassMetatable) {
            const auto it = m_classMetatables.find(metatable);
            if (it == m_classMetatables.end()) return nullptr;
            m_lastClassMetatable = metatable;
            m_lastClass = &it->second;
        }
        return m_lastClass;
    }
    // Whether a property getter may answer a read through the class metatable at the index: the accessor tables
    // are walked again only after something stored into one of them.
    bool mayHaveGetters(ClassMetatable& klass, int metatable);
    bool accessorTablesHoldGetters(int metatable);
    static int accessorStoreEvent(LuaInterface* lua);
    // The class metatables of this state, by address; each is pinned in the registry, so its address cannot pass
    // to another value. The last one looked up is remembered (reset whenever the map changes).
    absl::flat_hash_map<const void*, ClassMetatable> m_classMetatables;
    const void* m_lastClassMetatable{nullptr};
    ClassMetatable* m_lastClass{nullptr};
    // Moves on with every store into an accessor table and every registration of a class or a property.
    uint32_t m_accessorsVersion{1};
    // The loan of the innermost running member call, null when none runs.
    LuaObjectLoan* m_innermostLoan{nullptr};
    // Weak-valued: an object's slot -> the userdata of its last event call.
    int m_eventObjectsRef{-1};
    int m_lastEventObjectSlot{0};
    // The interned keys of the object lookups, so that a lookup hashes no C text.
    int m_indexKeyRef{-1};
    int m_fieldMethodsKeyRef{-1};
    int m_methodsKeyRef{-1};
    // Registry references of the Lua strings of an event name and of its "get_" key, so that an event call
    // neither builds nor hashes them again. Native code fires a fixed set of names; the bound only keeps a caller
    // that makes names up from filling the registry.
    struct EventKeys
    {
        int name;
        int getter;
    };
    static constexpr size_t kMaxEventKeys = 4096;
    FieldNameMap<EventKeys> m_eventKeys;
    // Pushes the name's string and then, when asked for, its "get_" key; through `kept` when those are this
    // state's, and otherwise keeping them there.
    void pushEventKeys(const HashedFieldName& name, bool withGetter, EventKeyRefs* kept);
    // The message handler of protected calls, made once rather than at every call.
    int m_errorHandlerRef{-1};

    // Written into every object block of this state. Random, so that no userdata that a script can make or
    // fill (a file handle given a class metatable) holds it by chance or by design.
    uint64_t m_objectTag{0};

    lua_State* L{nullptr};
    int m_weakTableRef{0};
    int m_nativeCallDepth{0};
    int m_totalObjRefs{0};
    int m_totalFuncRefs{0};
    int m_globalEnv{0};
    uint32_t m_stateGeneration{0};
};

extern LuaInterface g_lua;

// Makes the calling Lua state (a coroutine, perhaps) current for the length of a native entry and puts the
// previous one back when the entry ends, also when a Lua error unwinds through it.
class LuaStateSwitch
{
public:
    explicit LuaStateSwitch(lua_State* state) : m_previous(g_lua.L) { g_lua.L = state; }
    ~LuaStateSwitch() { g_lua.L = m_previous; }
    LuaStateSwitch(const LuaStateSwitch&) = delete;
    LuaStateSwitch& operator=(const LuaStateSwitch&) = delete;

private:
    lua_State* m_previous;
};

#include "framework/luaengine/luanativefunction.h"
