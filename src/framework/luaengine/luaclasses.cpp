#include "framework/core/logger.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"
#include "framework/luaengine/luaobjectloan.h"

#include <fmt/format.h>
#include <new>

namespace {
// The "get_" / "set_" keys of property lookups, reused so that a lookup allocates nothing once grown.
thread_local std::string t_accessorKey;
thread_local std::string t_fieldKey;

void assignKey(std::string& buffer, std::string_view prefix, lua_State* state, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    buffer.assign(prefix);
    if (text) buffer.append(text, length);
}
} // namespace

void LuaInterface::registerSingleton(std::string_view name)
{
    newTable();
    pushValue(-1);
    setGlobal(std::string(name));
    pop(1);
}

void LuaInterface::registerClass(std::string_view className, std::string_view baseClass)
{
    const std::string name(className);
    const std::string base(baseClass);
    const auto publishTable = [&](const std::string& global) {
        newTable();
        pushValue(-1);
        setGlobal(global);
        const int slot = getTop();
        pushString(name);
        setField("__name", slot);
        pushString(base);
        setField("__baseName", slot);
        return slot;
    };
    const int klass = publishTable(name);
    const int fieldMethods = publishTable(name + "_fieldmethods");
    const int metatable = publishTable(name + "_mt");

    pushNativeFunction(&LuaInterface::objectIndexEvent);
    const void* const indexEvent = lua_topointer(L, -1);
    pushValue(-1);
    ref();
    setField("__index", metatable);
    pushNativeFunction(&LuaInterface::objectNewIndexEvent);
    setField("__newindex", metatable);
    pushNativeFunction(&LuaInterface::objectEqualEvent);
    setField("__eq", metatable);
    pushNativeFunction(&LuaInterface::objectCollectEvent);
    setField("__gc", metatable);
    pushValue(klass);
    setField("methods", metatable);
    pushValue(fieldMethods);
    setField("fieldmethods", metatable);
    m_classMetatables.insert_or_assign(lua_topointer(L, metatable), ClassMetatable{indexEvent});
    m_lastClassMetatable = nullptr;
    ++m_accessorsVersion;
    pushValue(metatable);
    ref();

    const bool inherits = !name.empty() && name != "LuaObject";
    const auto setInheritingMetatable = [&](int slot, const std::string& baseGlobal, bool watched) {
        newTable();
        if (inherits) {
            getGlobal(baseGlobal);
            setField("__index", -2);
        }
        if (watched) {
            pushNativeFunction(&LuaInterface::accessorStoreEvent);
            setField("__newindex", -2);
        }
        setMetatable(slot);
    };
    if (inherits) setInheritingMetatable(klass, base, false);
    // Stores of new accessors go through a hook, so that event calls learn when a getter may have appeared.
    setInheritingMetatable(fieldMethods, base + "_fieldmethods", true);
    pop(3);
}

void LuaInterface::registerStaticFunction(std::string_view className, std::string_view functionName,
                                          const LuaNativeFunction& function)
{
    pushNativeFunction(function);
    storeInGlobalTable(className, functionName);
}

void LuaInterface::storeInGlobalTable(std::string_view global, std::string_view key)
{
    getGlobal(std::string(global));
    insert(-2);
    setField(std::string(key), -2);
    pop(1);
}

void LuaInterface::registerMemberFunction(std::string_view className, std::string_view functionName,
                                          const LuaNativeFunction& function)
{
    registerStaticFunction(className, functionName, function);
}

void LuaInterface::registerMemberField(std::string_view className, std::string_view field,
                                       const LuaNativeFunction& getter, const LuaNativeFunction& setter)
{
    ++m_accessorsVersion;
    getGlobal(fmt::format("{}_fieldmethods", className));
    if (getter) {
        pushNativeFunction(getter);
        setField(fmt::format("get_{}", field), -2);
    }
    if (setter) {
        pushNativeFunction(setter);
        setField(fmt::format("set_{}", field), -2);
    }
    pop(1);
}

void LuaInterface::registerGlobal(std::string_view functionName, const LuaNativeFunction& function)
{
    pushNativeFunction(function);
    setGlobal(std::string(functionName));
}

void LuaInterface::pushObject(const LuaObjectPtr& object)
{
    new (newUserdata(sizeof(LuaObjectBlock))) LuaObjectBlock{object, m_objectTag};
    ++m_totalObjRefs;
    object->luaGetMetatable();
    if (isNil(-1))
        g_logger.fatal("metatable for class '{}' not found, did you bind the C++ class?", object->getClassName());
    setMetatable(-2);
}

int LuaInterface::objectIndexEvent(LuaInterface* lua)
{
    // Stack: object, key. A direct call with anything but an object reads nil.
    lua->pop(lua->getTop() - 2);
    LuaObject* const object = lua->toRawObject(1);
    if (!object || lua->getTop() != 2) {
        lua->pushNil();
        return 1;
    }

    // The property getter, found through the accessor tables of the bases.
    assignKey(t_accessorKey, "get_", lua->L, 2);
    lua->getMetatable(1);
    lua->getField("fieldmethods", -1);
    lua->remove(-2);
    lua->getField(t_accessorKey, -1);
    lua->remove(-2);
    if (!lua->isNil(-1)) {
        lua->remove(2);
        lua->insert(-2);
        return lua->callHandlerValue(1, 1);
    }
    lua->pop(1);

    // The script's own field on the object, then a method of the class or a base.
    assignKey(t_fieldKey, "", lua->L, 2);
    object->luaGetField(t_fieldKey);
    if (!lua->isNil(-1)) return 1;
    lua->pop(1);
    lua->getMetatable(1);
    lua->getField("methods", -1);
    lua->remove(-2);
    lua->pushValue(2);
    lua->getTable(-2);
    return 1;
}

int LuaInterface::objectNewIndexEvent(LuaInterface* lua)
{
    // Stack: object, key, value.
    lua->pop(lua->getTop() - 3);
    const LuaObjectPtr object = lua->toObject(1);
    if (!object || lua->getTop() != 3) return 0;

    assignKey(t_fieldKey, "", lua->L, 2);
    if (t_fieldKey.size() >= 2 && t_fieldKey.starts_with("on")) object->markLuaFieldPresent(t_fieldKey);

    assignKey(t_accessorKey, "set_", lua->L, 2);
    lua->getMetatable(1);
    lua->getField("fieldmethods", -1);
    lua->remove(-2);
    lua->getField(t_accessorKey, -1);
    lua->remove(-2);
    if (lua->isNil(-1)) {
        lua->pop(1);
        // The key may have been overwritten by Lua code that the lookup ran; read it again.
        assignKey(t_fieldKey, "", lua->L, 2);
        object->luaSetField(t_fieldKey);
        return 0;
    }
    // setter, object, value
    lua->remove(2);
    lua->insert(1);
    lua->callHandlerValue(2, 0);
    return 0;
}

int LuaInterface::accessorStoreEvent(LuaInterface* lua)
{
    // Stack: accessor table, key, value. A direct call with anything else stores nothing.
    lua->pop(lua->getTop() - 3);
    if (lua->getTop() != 3 || !lua->isTable(1)) return 0;
    ++lua->m_accessorsVersion;
    lua->rawSet(1);
    return 0;
}

int LuaInterface::objectEqualEvent(LuaInterface* lua)
{
    const LuaObjectPtr* const first = lua->toObjectBlock(1);
    const LuaObjectPtr* const second = lua->toObjectBlock(2);
    const bool equal = first && second && first->get() == second->get();
    lua->clearStack();
    lua->pushBoolean(equal);
    return 1;
}

int LuaInterface::objectCollectEvent(LuaInterface* lua)
{
    if (LuaObjectPtr* const block = lua->toObjectBlock(1)) {
        // Taken out of the block first: the object may be destroyed now, and its destructor may use Lua.
        LuaObjectPtr released = std::move(*block);
        --lua->m_totalObjRefs;
        lua->passToLoan(block, released);
    }
    lua->clearStack();
    return 0;
}

void LuaInterface::passToLoan(const LuaObjectPtr* block, LuaObjectPtr& reference)
{
    // Nested calls may lend the same block; the outermost ends last.
    LuaObjectLoan* keeper = nullptr;
    for (LuaObjectLoan* loan = m_innermostLoan; loan; loan = loan->m_outer) {
        if (loan->m_block != block) continue;
        loan->m_block = nullptr;
        keeper = loan;
    }
    if (keeper) keeper->m_kept = std::move(reference);
}

void LuaInterface::registerLuaObjectClass()
{
    registerClass("LuaObject", "LuaObject");
    bindMemberFunction<LuaObject>("getClassName", &LuaObject::getClassName);
    registerMemberFunction("LuaObject", "getFieldsTable", [](LuaInterface* lua) {
        // Without an object argument the answer is nil.
        const LuaObjectPtr object = lua->getTop() > 0 ? lua->popObject() : LuaObjectPtr();
        if (object)
            object->luaGetFieldsTable();
        else
            lua->pushNil();
        return 1;
    });
}
