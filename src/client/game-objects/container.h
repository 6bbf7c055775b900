#pragma once

#include "framework/luaengine/luaobject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Item;
using ItemPtr = std::shared_ptr<Item>;

// A container window the game has open, whose slots hold things: the items of its page, which the local
// player counts, and the events of its opening and closing and of its slots' changes.
class Container : public LuaObject
{
public:
    Container() = default;
    Container(uint8_t id, uint8_t capacity, const std::string& name, ItemPtr containerItem, bool hasParent,
              bool unlocked, bool hasPages, uint16_t size, uint16_t firstIndex);

    uint8_t getId() const { return m_id; }
    const std::string& getName() const { return m_name; }
    uint16_t getSize() const { return m_size; }
    bool isClosed() const { return m_closed; }
    // "onOpen"(previous): the container that this one replaces under its id, if any.
    void onOpen(const std::shared_ptr<Container>& previousContainer);
    void onClose();
    // Slots count from the container's start; the events tell them from the page's.
    void onAddItem(const ItemPtr& item, uint16_t slot);
    void onUpdateItem(uint16_t slot, const ItemPtr& item);
    void onRemoveItem(uint16_t slot, const ItemPtr& lastItem);
    // Each item of the page stands at (65535, 0x40 | id, its index).
    void updateItemsPositions();
    // The items of the page in slot order.
    const std::deque<ItemPtr>& getItems() const { return m_items; }
    // Appends them in order, as the first page arrives.
    void onAddItems(const std::vector<ItemPtr>& items) { m_items.insert(m_items.end(), items.begin(), items.end()); }
    // The first item of the page with that client id and tier, and that sub type unless it is -1.
    ItemPtr findItemById(uint16_t itemId, int subType, uint8_t tier) const;

private:
    std::deque<ItemPtr> m_items;
    ItemPtr m_containerItem;
    std::string m_name;
    uint16_t m_size{0};
    uint16_t m_firstIndex{0};
    uint8_t m_id{0};
    uint8_t m_capacity{0};
    bool m_hasParent{false};
    bool m_closed{false};
    bool m_unlocked{false};
    bool m_hasPages{false};
};
