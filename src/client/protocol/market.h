#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// From this client version an item with tiers carries its tier byte in the market's messages, and prices
// travel in 64 bits.
inline constexpr uint16_t kMarketTiersVersion = 1281;
// The browse kind that names an item.
inline constexpr uint8_t kMarketItemBrowse = 3;

// One offer of the market as the server lists it; `request` is the browse it answers (an item id, or the
// player's own history or active offers).
struct MarketOffer
{
    uint32_t timestamp{0};
    uint16_t counter{0};
    uint8_t action{0};
    uint16_t itemId{0};
    uint16_t amount{0};
    uint64_t price{0};
    std::string playerName;
    uint8_t state{0};
    uint16_t request{0};
    uint8_t tier{0};
};

// One day of an item's trades: day, action, transactions, total, highest and lowest price.
using MarketStatisticsRow = std::array<uint64_t, 6>;

// Whether the item's type has upgrade tiers (a non-zero classification); an id without a type has none.
bool marketItemHasTiers(uint16_t itemId);
// The number of the last description an item's market detail carries at that client version.
int marketDescriptionCount(uint16_t clientVersion);
// Each row as the table scripts read: "day", "action", "numTransactions", "totalPrice", "highestPrice",
// "lowestPrice".
std::vector<std::map<std::string, uint64_t>> marketStatisticsToMaps(const std::vector<MarketStatisticsRow>& rows);
