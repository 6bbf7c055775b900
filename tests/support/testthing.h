#pragma once

#include "client/game-objects/thing.h"
#include "client/things/thingtype.h"

#include <memory>

// A thing of no particular kind whose type, kind and stack place the test sets, so that the base's own answers
// can be checked without the derived classes.
class TestThing : public Thing
{
public:
    enum class Kind
    {
        Other,
        Item,
        Creature,
    };

    explicit TestThing(std::shared_ptr<ThingType> type = nullptr, Kind kind = Kind::Other)
        : m_type(std::move(type)), m_kind(kind)
    {}

    ThingType* getThingType() const override { return m_type.get(); }
    bool isItem() override { return m_kind == Kind::Item; }
    bool isCreature() override { return m_kind == Kind::Creature; }
    void onPositionChange(const Position& newPos, const Position& oldPos) override
    {
        ++positionChanges;
        lastNewPosition = newPos;
        lastOldPosition = oldPos;
    }

    void setClientId(uint16_t id) { m_id = id; }
    void setStackPos(int8_t stackPos) { m_stackPos = stackPos; }

    int positionChanges = 0;
    Position lastNewPosition;
    Position lastOldPosition;

private:
    std::shared_ptr<ThingType> m_type;
    Kind m_kind;
};
