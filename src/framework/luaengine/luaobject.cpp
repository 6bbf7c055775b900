/*
 * Ties a C++ object to its Lua side: the class name, the table of script fields and the metatable.
 * The field methods work through one registry reference per object, made by the first write and
 * stored with the generation of its state, so that release and sharing can tell a closed state
 * from the current one. Class names are cached behind a lock for any thread, while metatable
 * references are cached without one and are filled by way of the class name.
 */
#include "framework/luaengine/luaobject.h"

#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luareferencerelease.h"
#include "framework/stdext/demangle.h"

#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <typeinfo>

namespace {
struct ClassNameCache
{
    std::shared_mutex mutex;
    absl::flat_hash_map<std::type_index, std::string> names;
};

ClassNameCache& classNameCache()
{
    static ClassNameCache cache;
    return cache;
}

// Registry references of the class metatables; Lua thread only, so no lock. An object's class is found by the
// address of its type_info first, which needs no hash of the type's name; a class that has more than one such
// address (one per shared object) finds through each the one reference that its type_index names.
struct MetatableCache
{
    absl::flat_hash_map<std::type_index, int> byType;
    absl::flat_hash_map<const std::type_info*, int> byAddress;
};

MetatableCache& metatableCache()
{
    static MetatableCache cache;
    return cache;
}
} // namespace

LuaObject::~LuaObject()
{
    releaseLuaFieldsTable();
}

std::string LuaObject::getClassName() const
{
    const std::type_index type(typeid(*this));
    auto& cache = classNameCache();
    {
        std::shared_lock lock(cache.mutex);
        if (const auto it = cache.names.find(type); it != cache.names.end()) return it->second;
    }
    std::unique_lock lock(cache.mutex);
    // Another thread may have added the name between the two locks; try_emplace then keeps that
    // entry. The text is copied out while the lock is still held, since a later insert can move
    // the map's strings.
    const auto [it, inserted] = cache.names.try_emplace(type, stdext::undecorated_class_name(typeid(*this)));
    return it->second;
}

int LuaObject::getUseCount() const
{
    const auto self = weak_from_this().lock();
    // The locked pointer counts as an owner itself: with two real owners use_count() is 3 and the
    // result 2.
    return self ? static_cast<int>(self.use_count()) - 1 : 0;
}

bool LuaObject::hasLuaField(const std::string& key) const
{
    if (m_fieldsTableRef == kNoRef) return false;
    g_lua.getRef(m_fieldsTableRef);
    g_lua.getField(key, -1);
    const bool present = !g_lua.isNil(-1);
    g_lua.pop(2);
    return present;
}

void LuaObject::luaGetField(const std::string& key) const
{
    if (m_fieldsTableRef == kNoRef) {
        g_lua.pushNil();
        return;
    }
    g_lua.getRef(m_fieldsTableRef);
    g_lua.getField(key, -1);
    g_lua.remove(-2);
}

void LuaObject::luaSetField(const std::string& key)
{
    if (m_fieldsTableRef == kNoRef) {
        g_lua.newTable();
        // ref() pops the new table, so the caller's value is on top again.
        m_fieldsTableRef = g_lua.ref();
        m_fieldsTableGeneration = g_lua.getStateGeneration();
    }
    g_lua.getRef(m_fieldsTableRef);
    // The stack goes from value, table to table, value, the order setField needs; it pops the
    // value and the last pop drops the table.
    g_lua.insert(-2);
    g_lua.setField(key, -2);
    g_lua.pop(1);
}

void LuaObject::clearLuaField(const std::string& key)
{
    g_lua.pushNil();
    luaSetField(key);
}

void LuaObject::luaGetFieldsTable() const
{
    if (m_fieldsTableRef == kNoRef)
        g_lua.pushNil();
    else
        g_lua.getRef(m_fieldsTableRef);
}

void LuaObject::releaseLuaFieldsTable()
{
    if (m_fieldsTableRef == kNoRef) return;
    releaseLuaReference(m_fieldsTableRef, m_fieldsTableGeneration);
    // Makes a second release, such as the destructor's after an explicit call, do nothing.
    m_fieldsTableRef = kNoRef;
}

void LuaObject::shareLuaFieldsTable(LuaObject& copy) const
{
    if (m_fieldsTableRef == kNoRef || m_fieldsTableGeneration != g_lua.getStateGeneration()) return;
    g_lua.getRef(m_fieldsTableRef);
    // A second reference to the same table, so each object releases its own and the table lives
    // until both have.
    copy.m_fieldsTableRef = g_lua.ref();
    copy.m_fieldsTableGeneration = m_fieldsTableGeneration;
}

void LuaObject::luaGetMetatable() const
{
    MetatableCache& cache = metatableCache();
    const std::type_info& info = typeid(*this);
    auto known = cache.byAddress.find(&info);
    if (known == cache.byAddress.end()) {
        const std::type_index type(info);
        auto it = cache.byType.find(type);
        if (it == cache.byType.end()) {
            g_lua.getGlobal(getClassName() + "_mt");
            it = cache.byType.emplace(type, g_lua.ref()).first;
        }
        known = cache.byAddress.emplace(&info, it->second).first;
    }
    g_lua.getRef(known->second);
}

void LuaObject::resetMetatableCache()
{
    // Both maps hold the same reference numbers, so they must be emptied together.
    metatableCache().byType.clear();
    metatableCache().byAddress.clear();
}
