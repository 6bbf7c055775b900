#pragma once

#include <cstdint>
#include <string>

// What the market shows of an item type.
struct MarketData
{
    std::string name;
    uint8_t category{0};
    uint16_t requiredLevel{0};
    // Bit n - 1 stands for vocation n.
    uint16_t restrictVocation{0};
    uint16_t showAs{0};
    uint16_t tradeAs{0};
};

// One NPC that trades an item type.
struct NPCData
{
    std::string name;
    std::string location;
    uint32_t salePrice{0};
    uint32_t buyPrice{0};
    uint32_t currencyObjectTypeId{0};
    std::string currencyQuestFlagDisplayName;
};
