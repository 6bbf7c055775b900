#include "framework/luaengine/luacallfield.h"

#include <fmt/format.h>
#include <limits>
#include <string>

bool LuaObject::pushLuaFieldForCall(const HashedFieldName& field, EventKeyRefs* keys)
{
    // A slot of a closed state means nothing in this one.
    if (m_eventObjectGeneration != g_lua.getStateGeneration()) m_eventObjectSlot = kNoRef;
    if (m_eventObjectSlot != kNoRef) {
        if (LuaInterface::ClassMetatable* const klass = g_lua.pushEventObject(this, m_eventObjectSlot))
            return g_lua.insertObjectField(*this, field, klass, keys) == LuaInterface::ObjectField::Found;
    }
    const LuaObjectPtr self = weak_from_this().lock();
    if (!self) {
        g_logger.warning("({}):luaCallLuaField: Calling lua during object construction is not allowed.",
                         getClassName());
        return false;
    }
    // The slot itself is taken once a userdata goes into it: events nobody handles leave the next call nothing to
    // look for.
    if (m_eventObjectSlot == kNoRef) m_eventObjectGeneration = g_lua.getStateGeneration();
    return g_lua.pushFieldWithNewEventObject(self, m_eventObjectSlot, field, keys);
}

bool LuaObject::handlesLuaEvent(std::string_view field)
{
    const HashedFieldName name(field);
    if (const CachedLuaField* known = cachedLuaField(name)) return known->present;
    if (!LuaInterface::isOnLuaThread() || weak_from_this().expired()) return true;
    const int top = g_lua.getTop();
    const bool present = pushLuaFieldForCall(name, nullptr);
    g_lua.pop(g_lua.getTop() - top);
    rememberLuaField(name, present);
    return present;
}

void LuaObject::rememberLuaField(const HashedFieldName& field, bool present)
{
    // Room for three names from the first: an object asked for one event is mostly asked for others, and a table
    // grown from one entry is made twice.
    if (m_luaFieldCache.empty()) m_luaFieldCache.reserve(3);
    // The name's hash is the one the call computed.
    m_luaFieldCache.try_emplace(field, CachedLuaField{present, {}});
}

LuaInterface::ClassMetatable* LuaInterface::pushEventObject(const LuaObject* object, int slot)
{
    getRef(m_eventObjectsRef);
    rawGeti(slot, -1);
    lua_replace(L, -2);
    // A script that reached the table through the registry may have put anything there.
    const LuaObjectPtr* const block = toObjectBlock(-1);
    if (block && block->get() == object && lua_getmetatable(L, -1)) {
        if (ClassMetatable* const klass = classMetatable(lua_topointer(L, -1))) return klass;
        pop(1);
    }
    pop(1);
    return nullptr;
}

int LuaInterface::newEventObjectSlot()
{
    if (++m_lastEventObjectSlot == std::numeric_limits<int>::max()) m_lastEventObjectSlot = 1;
    return m_lastEventObjectSlot;
}

LuaInterface::ClassMetatable* LuaInterface::pushNewEventObject(const LuaObjectPtr& object, int slot)
{
    pushObject(object);
    getRef(m_eventObjectsRef);
    pushValue(-2);
    rawSeti(slot, -2);
    pop(1);
    getMetatable(-1);
    return classMetatable(lua_topointer(L, -1));
}

void LuaInterface::pushEventKeys(const HashedFieldName& name, bool withGetter, EventKeyRefs* kept)
{
    // Keys of another state mean nothing in this one.
    if (kept && kept->generation == m_stateGeneration && kept->name != -1) {
        getRef(kept->name);
        if (withGetter) getRef(kept->getter);
        return;
    }
    auto it = m_eventKeys.find(name);
    if (it == m_eventKeys.end()) {
        if (m_eventKeys.size() >= kMaxEventKeys) {
            pushString(name.text);
            if (withGetter) pushString(fmt::format("get_{}", name.text));
            return;
        }
        pushString(name.text);
        const int nameRef = ref();
        pushString(fmt::format("get_{}", name.text));
        it = m_eventKeys.try_emplace(std::string(name.text), EventKeys{nameRef, ref()}).first;
    }
    getRef(it->second.name);
    if (withGetter) getRef(it->second.getter);
    // Written before any script runs in this call, while the entry cannot have moved.
    if (kept) *kept = {it->second.name, it->second.getter, m_stateGeneration};
}

bool LuaInterface::pushFieldWithNewEventObject(const LuaObjectPtr& object, int& slot, const HashedFieldName& key,
                                               EventKeyRefs* keys)
{
    const auto takenSlot = [&] {
        if (slot == LuaObject::kNoRef) slot = newEventObjectSlot();
        return slot;
    };
    pushNil();
    object->luaGetMetatable();
    ClassMetatable* const klass = isTable(-1) ? classMetatable(lua_topointer(L, -1)) : nullptr;
    const ObjectField field = klass ? insertObjectField(*object, key, klass, keys) : ObjectField::NeedsUserdata;
    if (field == ObjectField::Missing) return false;
    if (field == ObjectField::Found) {
        // value, nil -> value, userdata
        pushNewEventObject(object, takenSlot());
        pop(1);
        lua_replace(L, -2);
        return true;
    }
    if (!klass) pop(2);
    return insertObjectField(*object, key, pushNewEventObject(object, takenSlot()), keys) == ObjectField::Found;
}

LuaInterface::ObjectField LuaInterface::insertObjectField(const LuaObject& object, const HashedFieldName& key,
                                                          ClassMetatable* klass, EventKeyRefs* keys)
{
    const int metatable = getTop();
    const int userdata = metatable - 1;
    getRef(m_indexKeyRef);
    rawGet(metatable);
    // Null when a script had replaced the class's "_mt" global before its first object was pushed.
    bool viaMetamethod = !klass || lua_topointer(L, -1) != klass->indexEvent;
    pop(1);
    const bool getterPossible = !viaMetamethod && mayHaveGetters(*klass, metatable);
    const int name = metatable + 1;
    pushEventKeys(key, getterPossible, keys);
    if (getterPossible) {
        // A property getter: rare for event names, so the metamethod calls it, as it does for a script.
        getRef(m_fieldMethodsKeyRef);
        getTable(metatable);
        pushValue(name + 1);
        getTable(-2);
        viaMetamethod = !isNil(-1);
    }
    bool found = false;
    if (viaMetamethod) {
        if (isNil(userdata)) {
            lua_settop(L, userdata - 1);
            return ObjectField::NeedsUserdata;
        }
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
        return ObjectField::Missing;
    }
    insert(userdata);
    lua_settop(L, userdata + 1);
    return ObjectField::Found;
}

bool LuaInterface::mayHaveGetters(ClassMetatable& klass, int metatable)
{
    if (klass.checkedVersion != m_accessorsVersion) {
        klass.mayHaveGetters = accessorTablesHoldGetters(metatable);
        klass.checkedVersion = m_accessorsVersion;
    }
    return klass.mayHaveGetters;
}

bool LuaInterface::accessorTablesHoldGetters(int metatable)
{
    // Lua's own bound of "__index" chains, so that a cycle a script made ends here as it ends a lookup.
    constexpr int kMaxChain = 100;
    const int top = getTop();
    getRef(m_fieldMethodsKeyRef);
    getTable(metatable);
    // Whatever is not a plain chain of tables counts as holding getters: the lookup then runs as it always did.
    bool holds = true;
    for (int level = 0; level < kMaxChain && isTable(-1); ++level) {
        bool getter = false;
        pushNil();
        while (!getter && next(-2)) {
            pop(1);
            getter = typeOf(-1) == LUA_TSTRING && toStringView(-1).starts_with("get_");
        }
        if (getter) break;
        if (!lua_getmetatable(L, -1)) {
            holds = false;
            break;
        }
        getRef(m_indexKeyRef);
        rawGet(-2);
        if (isNil(-1)) {
            holds = false;
            break;
        }
        remove(-2);
        remove(-2);
    }
    lua_settop(L, top);
    return holds;
}
