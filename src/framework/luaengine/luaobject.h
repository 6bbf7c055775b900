#pragma once

#include <memory>
#include <string>

#include <absl/container/flat_hash_map.h>

class LuaObject;
using LuaObjectPtr = std::shared_ptr<LuaObject>;

// Base of every class that scripts can see: shared ownership of itself, a table of script fields kept in
// the Lua registry (made on first use) and a cache of which named Lua fields exist, so that firing an event
// nobody handles costs one hash lookup.
class LuaObject : public std::enable_shared_from_this<LuaObject>
{
public:
    static constexpr int kNoRef = -1;

    LuaObject() = default;
    // A copy is a new object: no owner yet and no fields table (the source keeps its own), but the same
    // knowledge of which fields exist.
    LuaObject(const LuaObject& other) : std::enable_shared_from_this<LuaObject>(), m_luaFieldCache(other.m_luaFieldCache) {}
    LuaObject& operator=(const LuaObject& other)
    {
        if (this != &other) m_luaFieldCache = other.m_luaFieldCache;
        return *this;
    }
    virtual ~LuaObject();

    // The bare name of the dynamic class ("LocalPlayer" through a Creature pointer); any thread.
    std::string getClassName() const;

    // Owners at the moment of the call; 0 while nobody owns the object.
    int getUseCount() const;

    int getFieldsTableRef() const { return m_fieldsTableRef; }
    void releaseLuaFieldsTable();

protected:
    int m_fieldsTableRef{kNoRef};
    absl::flat_hash_map<std::string, bool> m_luaFieldCache;
};
