#pragma once

#include "client/game-objects/position.h"
#include "framework/luaengine/luaobject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Container;
class Item;
using ContainerPtr = std::shared_ptr<Container>;
using ItemPtr = std::shared_ptr<Item>;

// A container window the server has opened for the player: the items of the page it sent, the container's own
// item, and its paging and lock state. The game feeds it the server's changes, each told to the scripts with
// the page index it touched. Logic thread only.
class Container : public LuaObject
{
public:
    // Item positions carry the id in six bits (y = 0x40 | id): larger ids share positions with smaller ones.
    static constexpr uint16_t kDistinctIds = 64;

    Container() = default;
    Container(uint8_t id, uint8_t capacity, std::string name, ItemPtr containerItem, bool hasParent, bool unlocked,
              bool hasPages, uint16_t size, uint16_t firstIndex);

    // Tells the scripts, with the container this one replaces under its id (or none).
    void onOpen(const ContainerPtr& previousContainer);
    void onClose();
    // Appends them in order, as the first page arrives; no event.
    void onAddItems(std::deque<ItemPtr> items);
    // Slots count from the container's start; the events tell page indices. A slot off the page is logged as
    // "slot not found" and changes nothing, except on a paged container, where one beyond the page only
    // changes the size.
    void onAddItem(const ItemPtr& item, int slot);
    // `lastItem`, when present, is the next page's first item moving up onto this page's last slot.
    void onRemoveItem(int slot, const ItemPtr& lastItem);
    void onUpdateItem(int slot, const ItemPtr& item);
    // Every item of the page at the position of its page index, so that each works out its look there again.
    void updateItemsPositions();

    // Empty outside the page.
    ItemPtr getItem(int index) const;
    // The items of the page in slot order.
    const std::deque<ItemPtr>& getItems() const { return m_items; }
    int getItemsCount() const { return static_cast<int>(m_items.size()); }
    Position getSlotPosition(int slot) const { return {0xFFFF, 0x40 | m_id, static_cast<uint8_t>(slot)}; }
    // The first item of the page with that client id and tier, and that sub type unless it is -1.
    ItemPtr findItemById(uint16_t itemId, int subType, uint8_t tier) const;

    const std::string& getName() const { return m_name; }
    uint8_t getId() const { return m_id; }
    uint8_t getCapacity() const { return m_capacity; }
    const ItemPtr& getContainerItem() const { return m_containerItem; }
    bool hasParent() const { return m_hasParent; }
    bool isClosed() const { return m_closed; }
    bool isUnlocked() const { return m_unlocked; }
    bool hasPages() const { return m_hasPages; }
    uint16_t getSize() const { return m_size; }
    uint16_t getFirstIndex() const { return m_firstIndex; }

private:
    uint8_t m_id{0};
    uint8_t m_capacity{0};
    ItemPtr m_containerItem;
    std::string m_name;
    bool m_hasParent{false};
    bool m_closed{false};
    bool m_unlocked{false};
    bool m_hasPages{false};
    uint16_t m_size{0};
    uint16_t m_firstIndex{0};
    std::deque<ItemPtr> m_items;
};
