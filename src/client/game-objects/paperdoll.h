#pragma once

#include "client/things/declarations.h"
#include "framework/luaengine/luaobject.h"

#include <cstdint>

// An outfit layer that scripts register once under an id and attach to creatures; its sprites come from a
// creature thing type, which it holds itself so that the type outlives a reload of `g_things`.
class Paperdoll : public LuaObject
{
public:
    Paperdoll(uint16_t id, uint16_t thingId) : m_id(id), m_thingId(thingId) {}

    uint16_t getId() const { return m_id; }
    // 0 when the paperdoll has no thing type.
    uint16_t getThingId() const { return m_thingId; }
    // Null until the registry resolves it.
    const ThingTypePtr& getThingType() const { return m_thingType; }
    void setThingType(const ThingTypePtr& thingType) { m_thingType = thingType; }

private:
    uint16_t m_id;
    uint16_t m_thingId;
    ThingTypePtr m_thingType;
};
