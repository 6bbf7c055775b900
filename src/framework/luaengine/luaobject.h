#pragma once

#include "framework/luaengine/declarations.h"
#include "framework/luaengine/luafieldname.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
    LuaObject(const LuaObject& other)
        : std::enable_shared_from_this<LuaObject>(), m_luaFieldCache(other.m_luaFieldCache)
    {}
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

    // ---- the object's script fields (Lua thread) ----
    bool hasLuaField(const std::string& key) const;
    // Pushes the field's value, nil without a fields table; never creates one.
    void luaGetField(const std::string& key) const;
    // Pops the value on top into the field, creating the fields table first when there is none.
    void luaSetField(const std::string& key);
    // Defined in luacallfield.h, beside the value conversions it needs.
    template <typename T> void setLuaField(const std::string& key, const T& value);
    void clearLuaField(const std::string& key);
    // Pushes the fields table, or nil; never creates it.
    void luaGetFieldsTable() const;
    // Any thread: off the Lua thread the table's release is posted to it.
    void releaseLuaFieldsTable();
    int getFieldsTableRef() const { return m_fieldsTableRef; }
    // A clone that should act on the same script fields (its event handlers above all) takes this object's
    // table; the copy must have none of its own yet.
    void shareLuaFieldsTable(LuaObject& copy) const;

    // Pushes the metatable of the dynamic class (nil when its "_mt" global did not exist at the first push).
    void luaGetMetatable() const;
    // Forgets the cached metatable references; they belong to a state that is closed.
    static void resetMetatableCache();

    // A script assigned a field of this name on the object: the next event call of the name goes to Lua.
    void markLuaFieldPresent(const std::string& key) { m_luaFieldCache[key].present = true; }

    // ---- calls into the object's Lua fields (luacallfield.h) ----
    // Pushes the field and calls it with the object first; the results stay. 0 when refused for the
    // thread, -1 when the field is nil or the object has no owner yet.
    template <typename... T> int luaCallLuaField(std::string_view field, const T&... args);
    // The event call (void, through the field cache) and the boolean and text calls (no cache).
    template <typename R = void, typename... T> R callLuaField(std::string_view field, const T&... args);
    // The event call without the field cache.
    template <typename... T> void callLuaFieldUncached(std::string_view field, const T&... args);
    // Whether the event call of the field would find a handler, as the field cache knows or, the first time, a
    // lookup finds and the cache then keeps; true where only the call can tell (off the Lua thread, or with no
    // owner yet), so that a caller who skips work for no handler never skips it for one.
    bool handlesLuaEvent(std::string_view field);

    template <class T = LuaObject> std::shared_ptr<T> static_self_cast()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

protected:
    // What the field cache knows of a name: whether the field exists, and the keys its last event call pushed.
    struct CachedLuaField
    {
        bool present = false;
        EventKeyRefs keys;
    };
    // The field cache's entry of the name, null when it has not been tried; the lookup makes no text.
    CachedLuaField* cachedLuaField(const HashedFieldName& field)
    {
        const auto it = m_luaFieldCache.find(field);
        return it == m_luaFieldCache.end() ? nullptr : &it->second;
    }
    // luaCallLuaField after its thread check; `keys`, when given, are the name's keys that an earlier call kept
    // and this one brings up to date.
    template <typename... T>
    int callLuaFieldOnLuaThread(const HashedFieldName& field, EventKeyRefs* keys, const T&... args);
    // Pushes the field's value and then the object, for a call; false, with nothing pushed, when the field is nil
    // or nobody owns the object yet (logged).
    bool pushLuaFieldForCall(const HashedFieldName& field, EventKeyRefs* keys);
    // Writes down whether the field exists, the first time a call or a question tries it.
    void rememberLuaField(const HashedFieldName& field, bool present);

    int m_fieldsTableRef{kNoRef};
    // The state that m_fieldsTableRef belongs to: a reference into a closed state is never released into
    // the next one.
    uint32_t m_fieldsTableGeneration{0};
    // The key of the userdata that event calls reuse (LuaInterface::pushEventObject), and its state. A copy gets
    // its own.
    int m_eventObjectSlot{kNoRef};
    uint32_t m_eventObjectGeneration{0};
    FieldNameMap<CachedLuaField> m_luaFieldCache;
};
