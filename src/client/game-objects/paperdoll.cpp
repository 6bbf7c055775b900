/*
 * Changes an outfit layer's settings and picks its animation phase when a draw brings none. Speed
 * and opacity are kept as per cent bytes, and offsets as four records for the unmounted creature
 * and four for the mounted one. The static record helpers take either array by reference, so both
 * follow the same rules.
 */
#include "client/game-objects/paperdoll.h"

#include "client/game-objects/attachmentanimation.h"
#include "client/game-objects/outfit.h"
#include "client/things/thingtype.h"
#include "framework/graphics/shaders/shadermanager.h"

#include <optional>

PaperdollPtr Paperdoll::clone() const
{
    auto copy = std::make_shared<Paperdoll>(*this);
    // Fields a script set on the registered paperdoll (its event handlers above all) act on every clone.
    shareLuaFieldsTable(*copy);
    return copy;
}

// Colours, speed, opacity, priority, shader, thing type and the two mount flags keep their values.
void Paperdoll::reset()
{
    m_onlyAddon = false;
    m_drawOnUI = true;
    m_addons = 0;
    m_sizeFactor = 1.0f;
    m_dirOffsets.fill({});
    m_mountDirOffsets.fill({});
}

void Paperdoll::setColor(uint8_t color)
{
    m_headColor = m_bodyColor = m_legsColor = m_feetColor = color;
}

void Paperdoll::setColorByOutfit(const Outfit& outfit)
{
    m_headColor = outfit.getHead();
    m_bodyColor = outfit.getBody();
    m_legsColor = outfit.getLegs();
    m_feetColor = outfit.getFeet();
}

void Paperdoll::setSpeed(float speed)
{
    m_speed = toPercentByte(speed);
}

void Paperdoll::setOpacity(float opacity)
{
    m_opacity = toPercentByte(opacity);
}

void Paperdoll::setShader(const std::string& name)
{
    m_shader = g_shaders.getShader(name);
}

void Paperdoll::setOnTop(bool onTop)
{
    for (Offsets* records : {&m_dirOffsets, &m_mountDirOffsets})
        for (DirectionOffset& record : *records)
            record.onTop = onTop;
}

// Leaves onTop as it was, unlike setRecord, which replaces the whole record.
void Paperdoll::setOffsets(Offsets& records, int16_t x, int16_t y)
{
    for (DirectionOffset& record : records) {
        record.x = x;
        record.y = y;
    }
}

void Paperdoll::setRecord(Offsets& records, uint8_t direction, int8_t x, int8_t y, bool onTop)
{
    if (direction < records.size()) records[direction] = {onTop, x, y};
}

void Paperdoll::setRecordOnTop(Offsets& records, uint8_t direction, bool onTop)
{
    if (direction < records.size()) records[direction].onTop = onTop;
}

int Paperdoll::getCurrentAnimationPhase()
{
    if (!m_thingType) return 0;
    const float factor = getSpeed();
    // The type's animator has the first say; the frame clock serves creature types that animate
    // always, and anything else stands at phase 0.
    if (const std::optional<int> phase = animatorPhaseAt(*m_thingType, m_animationTimer, factor)) return *phase;
    if (m_thingType->getCategory() == ThingCategoryCreature && m_thingType->isAnimateAlways())
        return frameClockCreaturePhase(m_thingType->getAnimationPhases(), factor);
    return 0;
}
