#include "client/game-objects/item.h"

#include "client/game/game.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/clock.h"

#include <algorithm>

namespace {
// From this version on the server sends no sub-type for plain items.
constexpr uint16_t kFirstVersionWithoutPlainSubType = 863;
} // namespace

ItemPtr Item::create(uint16_t id)
{
    auto item = std::make_shared<Item>();
    item->setId(id);
    return item;
}

ItemPtr Item::clone() const
{
    auto copy = std::make_shared<Item>(*this);
    shareLuaFieldsTable(*copy);
    // Detaching from the copy must leave the source's lists alone.
    if (m_data) copy->m_data = std::make_shared<Data>(*m_data);
    return copy;
}

void Item::setId(uint32_t id)
{
    const size_t types = g_things.getThingTypes(ThingCategoryItem).size();
    m_id = id != 0 && id < types ? static_cast<uint16_t>(id) : 0;
}

ThingType* Item::getThingType() const
{
    // Checked here rather than by the manager, which logs every miss: an item outlives a reload of fewer types.
    const ThingTypeList& types = g_things.getThingTypes(ThingCategoryItem);
    return m_id < types.size() ? types[m_id].get() : nullptr;
}

void Item::onPositionChange(const Position& /*newPos*/, const Position& /*oldPos*/)
{
    updatePatterns();
}

uint16_t Item::getCount() const
{
    return isStackable() ? m_countOrSubType : 1;
}

uint16_t Item::getSubType() const
{
    if (isSplash() || isFluidContainer()) return m_countOrSubType;
    return g_game.getClientVersion() < kFirstVersionWithoutPlainSubType ? 1 : 0;
}

void Item::setCount(uint16_t count)
{
    m_countOrSubType = count;
    updatePatterns();
}

void Item::setSubType(uint16_t subType)
{
    // One field holds both: a fluid is stored and drawn as a count is.
    setCount(subType);
}

uint32_t Item::getDurationTime() const
{
    if (!m_decaying) return m_durationTime;
    return static_cast<uint32_t>(std::max<int64_t>(0, (m_durationEnd - g_clock.millis()) / 1000));
}

void Item::setDurationTime(uint32_t seconds)
{
    m_durationTime = seconds;
    if (m_decaying) m_durationEnd = g_clock.millis() + int64_t{seconds} * 1000;
}

void Item::setDecaying(bool decaying)
{
    if (decaying == m_decaying) return;
    m_decaying = decaying;
    if (decaying) {
        m_durationEnd = g_clock.millis() + int64_t{m_durationTime} * 1000;
        return;
    }
    const int64_t rest = m_durationEnd - g_clock.millis();
    m_durationTime = static_cast<uint32_t>(std::max<int64_t>(0, (rest + 999) / 1000));
    m_durationEnd = 0;
}

std::string Item::getName() const
{
    const ThingType* type = getThingType();
    return type ? type->getName() : std::string();
}
