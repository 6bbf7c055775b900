#include "client/game-objects/container.h"

#include "client/game-objects/item.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luavaluecasts.h"

#include <iterator>
#include <utility>

Container::Container(uint8_t id, uint8_t capacity, std::string name, ItemPtr containerItem, bool hasParent,
                     bool unlocked, bool hasPages, uint16_t size, uint16_t firstIndex)
    : m_id(id), m_capacity(capacity), m_containerItem(std::move(containerItem)), m_name(std::move(name)),
      m_hasParent(hasParent), m_unlocked(unlocked), m_hasPages(hasPages), m_size(size), m_firstIndex(firstIndex)
{}

void Container::onOpen(const ContainerPtr& previousContainer)
{
    if (m_id >= kDistinctIds)
        g_logger.warning("container id {} is 64 or more: its items share positions with those of container {}", m_id,
                         m_id % kDistinctIds);
    // Opening and closing come once in a container's life: the field cache would keep answers nobody asks again.
    callLuaFieldUncached("onOpen", previousContainer);
}

void Container::onClose()
{
    m_closed = true;
    callLuaFieldUncached("onClose");
}

void Container::onAddItems(std::deque<ItemPtr> items)
{
    // The first page, as an opening brings it, is taken whole.
    if (m_items.empty())
        m_items = std::move(items);
    else
        m_items.insert(m_items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    updateItemsPositions();
}

void Container::onAddItem(const ItemPtr& item, int slot)
{
    const int index = slot - m_firstIndex;
    if (m_hasPages && index >= m_capacity) {
        // On a later page.
        ++m_size;
        callLuaField("onSizeChange", m_size);
        return;
    }
    // A full page drops its last item first; inserting beyond what then remains would leave a gap, and before
    // the page there is no place at all. Nothing changes for such a slot.
    const bool full = getItemsCount() == m_capacity;
    if (index < 0 || index > getItemsCount() - (full ? 1 : 0)) {
        g_logger.traceError("slot not found");
        return;
    }
    if (full) {
        // The container's total stays: the item only leaves the page.
        onRemoveItem(m_firstIndex + m_capacity - 1, nullptr);
        ++m_size;
    }
    m_items.insert(m_items.begin() + index, item);
    ++m_size;
    updateItemsPositions();
    callLuaField("onSizeChange", m_size);
    callLuaField("onAddItem", index, item);
}

void Container::onRemoveItem(int slot, const ItemPtr& lastItem)
{
    const int index = slot - m_firstIndex;
    if (m_hasPages && index >= getItemsCount()) {
        // On a later page.
        --m_size;
        callLuaField("onSizeChange", m_size);
        return;
    }
    if (index < 0 || index >= getItemsCount()) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr removed = m_items[index];
    m_items.erase(m_items.begin() + index);
    if (lastItem) {
        onAddItem(lastItem, m_firstIndex + m_capacity - 1);
        --m_size;
    }
    --m_size;
    updateItemsPositions();
    callLuaField("onSizeChange", m_size);
    callLuaField("onRemoveItem", index, removed);
}

void Container::onUpdateItem(int slot, const ItemPtr& item)
{
    const int index = slot - m_firstIndex;
    if (index < 0 || index >= getItemsCount()) {
        g_logger.traceError("slot not found");
        return;
    }
    const ItemPtr old = std::exchange(m_items[index], item);
    item->setPosition(getSlotPosition(index));
    callLuaField("onUpdateItem", index, item, old);
}

ItemPtr Container::getItem(int index) const
{
    if (index < 0 || index >= getItemsCount()) return nullptr;
    return m_items[index];
}

ItemPtr Container::findItemById(uint16_t itemId, int subType, uint8_t tier) const
{
    for (const ItemPtr& item : m_items) {
        if (item->getId() == itemId && (subType == -1 || item->getSubType() == subType) && item->getTier() == tier)
            return item;
    }
    return nullptr;
}

void Container::updateItemsPositions()
{
    // Walked in order rather than indexed: a deque finds an index through its block map. Setting a position
    // changes nothing of the list.
    int index = 0;
    for (const ItemPtr& item : m_items)
        item->setPosition(getSlotPosition(index++));
}
