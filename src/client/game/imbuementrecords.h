#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Item;

// The imbuements an item can take, and the imbuements the player's equipment carries, as the server tells
// them. The parsers fill these and scripts receive them as tables, items as their script objects.

// An item an imbuement is made from.
struct ImbuementSource
{
    std::shared_ptr<Item> item;
    std::string description;
};

// One kind of imbuement.
struct Imbuement
{
    uint32_t id{0};
    std::string name;
    std::string description;
    std::string group;
    // The server's tier of the kind; scripts do not see it.
    uint8_t tier{0};
    uint16_t imageId{0};
    uint32_t duration{0};
    bool premiumOnly{false};
    std::vector<ImbuementSource> sources;
    uint32_t cost{0};
    uint8_t successRate{0};
    uint32_t protectionCost{0};
};

// An imbuement in one slot of an equipped item.
struct ImbuementSlot
{
    uint8_t index{0};
    std::string name;
    uint16_t iconId{0};
    uint32_t duration{0};
    bool state{false};
};

// An equipped item with its imbuement slots, by slot index.
struct ImbuementTrackerItem
{
    uint8_t slot{0};
    uint8_t totalSlots{0};
    std::shared_ptr<Item> item;
    std::map<uint8_t, ImbuementSlot> slots;
};

// Each pushes one table and returns 1.
int luavalue_push(const ImbuementSource& source);
int luavalue_push(const Imbuement& imbuement);
int luavalue_push(const ImbuementTrackerItem& tracked);
