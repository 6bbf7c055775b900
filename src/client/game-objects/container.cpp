#include "client/game-objects/container.h"

#include "client/game-objects/item.h"
#include "client/game-objects/position.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"

#include <utility>

namespace {

constexpr uint16_t kContainerX = 0xFFFF;
constexpr uint16_t kContainerFlag = 0x40;

} // namespace

Container::Container(uint8_t id, uint8_t capacity, const std::string& name, ItemPtr containerItem, bool hasParent,
                     bool unlocked, bool hasPages, uint16_t size, uint16_t firstIndex)
    : m_containerItem(std::move(containerItem)), m_name(name), m_size(size), m_firstIndex(firstIndex), m_id(id),
      m_capacity(capacity), m_hasParent(hasParent), m_unlocked(unlocked), m_hasPages(hasPages)
{
}

ItemPtr Container::findItemById(uint16_t itemId, int subType, uint8_t tier) const
{
    for (const ItemPtr& item : m_items) {
        if (item->getId() == itemId && (subType == -1 || item->getSubType() == subType) && item->getTier() == tier)
            return item;
    }
    return nullptr;
}

void Container::onOpen(const std::shared_ptr<Container>& previousContainer)
{
    callLuaField("onOpen", previousContainer);
}

void Container::onClose()
{
    m_closed = true;
    callLuaField("onClose");
}

void Container::onAddItem(const ItemPtr& item, uint16_t slot)
{
    const int index = slot - m_firstIndex;
    if (index < 0 || index > static_cast<int>(m_items.size())) {
        g_logger.traceError("slot not found");
        return;
    }
    m_items.insert(m_items.begin() + index, item);
    ++m_size;
    updateItemsPositions();
    callLuaField("onSizeChange", m_size);
    callLuaField("onAddItem", index, item);
}

void Container::onUpdateItem(uint16_t slot, const ItemPtr& item)
{
    const int index = slot - m_firstIndex;
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr oldItem = std::exchange(m_items[index], item);
    updateItemsPositions();
    callLuaField("onUpdateItem", index, item, oldItem);
}

void Container::onRemoveItem(uint16_t slot, const ItemPtr& lastItem)
{
    const int index = slot - m_firstIndex;
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr removed = m_items[index];
    m_items.erase(m_items.begin() + index);
    if (lastItem) m_items.push_back(lastItem);
    if (m_size > 0) --m_size;
    updateItemsPositions();
    callLuaField("onSizeChange", m_size);
    callLuaField("onRemoveItem", index, removed);
}

void Container::updateItemsPositions()
{
    for (size_t index = 0; index < m_items.size(); ++index)
        m_items[index]->setPosition(Position{kContainerX, kContainerFlag | m_id, static_cast<uint8_t>(index)});
}
