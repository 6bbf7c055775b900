#pragma once

#include "framework/luaengine/luaobject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class Item;
using ItemPtr = std::shared_ptr<Item>;

// A container window the game has open, whose slots hold things. The game opens none yet: what exists is its
// identity as a script object and the items of its page, which the local player counts.
class Container : public LuaObject
{
public:
    // The items of the page in slot order.
    const std::deque<ItemPtr>& getItems() const { return m_items; }
    // Appends them in order, as the first page arrives.
    void onAddItems(const std::vector<ItemPtr>& items) { m_items.insert(m_items.end(), items.begin(), items.end()); }
    // The first item of the page with that client id and tier, and that sub type unless it is -1.
    ItemPtr findItemById(uint16_t itemId, int subType, uint8_t tier) const;

private:
    std::deque<ItemPtr> m_items;
};
