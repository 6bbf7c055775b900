#include "framework/luaengine/luacallfield.h"

#include <fmt/format.h>
#include <string>

bool LuaObject::pushLuaFieldForCall(std::string_view field)
{
    const void* indexEvent = g_lua.pushEventObject(this);
    if (!indexEvent) {
        const LuaObjectPtr self = weak_from_this().lock();
        if (!self) {
            g_logger.warning("({}):luaCallLuaField: Calling lua during object construction is not allowed.",
                             getClassName());
            return false;
        }
        indexEvent = g_lua.pushNewEventObject(self);
    }
    return g_lua.insertObjectField(*this, field, indexEvent);
}

const void* LuaInterface::pushEventObject(const LuaObject* object)
{
    getRef(m_eventObjectsRef);
    pushLightUserdata(const_cast<LuaObject*>(object));
    rawGet(-2);
    lua_replace(L, -2);
    // A script that reached the table through the registry may have put anything there.
    const LuaObjectPtr* const block = toObjectBlock(-1);
    if (block && block->get() == object && lua_getmetatable(L, -1)) {
        if (const void* const indexEvent = ownIndexEvent(lua_topointer(L, -1))) return indexEvent;
        pop(1);
    }
    pop(1);
    return nullptr;
}

const void* LuaInterface::pushNewEventObject(const LuaObjectPtr& object)
{
    pushObject(object);
    getRef(m_eventObjectsRef);
    pushLightUserdata(object.get());
    pushValue(-3);
    rawSet(-3);
    pop(1);
    getMetatable(-1);
    return ownIndexEvent(lua_topointer(L, -1));
}

void LuaInterface::pushEventKeys(std::string_view name)
{
    const absl::string_view key(name.data(), name.size());
    auto it = m_eventKeys.find(key);
    if (it == m_eventKeys.end()) {
        pushString(name);
        pushString(fmt::format("get_{}", name));
        if (m_eventKeys.size() >= kMaxEventKeys) return;
        pushValue(-2);
        const int nameRef = ref();
        pushValue(-1);
        it = m_eventKeys.try_emplace(key, EventKeys{nameRef, ref()}).first;
        return;
    }
    getRef(it->second.name);
    getRef(it->second.getter);
}

bool LuaInterface::insertObjectField(const LuaObject& object, std::string_view key, const void* indexEvent)
{
    const int metatable = getTop();
    const int userdata = metatable - 1;
    pushEventKeys(key);
    const int name = metatable + 1;
    const int getterName = metatable + 2;
    getRef(m_indexKeyRef);
    rawGet(metatable);
    // Null when a script had replaced the class's "_mt" global before its first object was pushed.
    bool viaMetamethod = !indexEvent || lua_topointer(L, -1) != indexEvent;
    if (!viaMetamethod) {
        // A property getter: rare for event names, so the metamethod calls it, as it does for a script.
        getRef(m_fieldMethodsKeyRef);
        getTable(metatable);
        pushValue(getterName);
        getTable(-2);
        viaMetamethod = !isNil(-1);
    }
    bool found = false;
    if (viaMetamethod) {
        pushValue(name);
        getTable(userdata);
        found = !isNil(-1);
    } else {
        // The script's own field on the object, then a method of the class or a base.
        if (object.getFieldsTableRef() != LuaObject::kNoRef) {
            getRef(object.getFieldsTableRef());
            pushValue(name);
            getTable(-2);
            found = !isNil(-1);
        }
        if (!found) {
            getRef(m_methodsKeyRef);
            getTable(metatable);
            pushValue(name);
            getTable(-2);
            found = !isNil(-1);
        }
    }
    if (!found) {
        lua_settop(L, userdata - 1);
        return false;
    }
    insert(userdata);
    lua_settop(L, userdata + 1);
    return true;
}
