#include "framework/luaengine/luaobject.h"

#include <mutex>
#include <shared_mutex>
#include <typeindex>

#include "framework/stdext/demangle.h"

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
} // namespace

LuaObject::~LuaObject() { releaseLuaFieldsTable(); }

std::string LuaObject::getClassName() const
{
    const std::type_index type(typeid(*this));
    auto& cache = classNameCache();
    {
        std::shared_lock lock(cache.mutex);
        if (const auto it = cache.names.find(type); it != cache.names.end()) return it->second;
    }
    std::unique_lock lock(cache.mutex);
    const auto [it, inserted] = cache.names.try_emplace(type, stdext::undecorated_class_name(typeid(*this)));
    return it->second;
}

int LuaObject::getUseCount() const
{
    const auto self = weak_from_this().lock();
    return self ? static_cast<int>(self.use_count()) - 1 : 0;
}

void LuaObject::releaseLuaFieldsTable()
{
    // The fields table lives in the Lua registry; until scripts can create one there is nothing to free.
    m_fieldsTableRef = kNoRef;
}
