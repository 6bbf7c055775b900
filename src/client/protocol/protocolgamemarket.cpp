/*
 * Reads the market messages field by field in wire order and passes their contents to the scripts
 * through callGame. The client version, the features and the item types decide which fields are
 * present and how wide they are. All three parse methods rely on readMarketItemTier, where the
 * local item table steers the reading: if it disagrees with the server about an item, every later
 * field of the message shifts. Offers reach the scripts twice, singly from readMarketOffer and
 * then together from parseMarketBrowse.
 */
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/protocol/market.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/net/inputmessage.h"

#include <ctime>
#include <limits>

// The market window's messages: the depot items on entering, the offers of one browse and an item's detail
// page. Nothing is reserved by a count: a count beyond the frame ends in the reader's error.

namespace {

using protocolgates::feature;

// The requests of the player's own offers: the history and the active ones, before and from 1281.
constexpr uint16_t kOwnHistory = 1;
constexpr uint16_t kOwnOffers = 2;
constexpr uint16_t kOldOwnHistory = 0xFFFF;
constexpr uint16_t kOldOwnOffers = 0xFFFE;
// The description that travels only with its feature.
constexpr int kSixteenthDescription = 16;

constexpr uint8_t kBuyOffer = 0;
constexpr uint8_t kSellOffer = 1;

bool isOwnRequest(uint16_t request)
{
    return request == kOwnHistory || request == kOwnOffers || request == kOldOwnHistory || request == kOldOwnOffers;
}

bool isHistoryRequest(uint16_t request)
{
    return request == kOwnHistory || request == kOldOwnHistory;
}

bool isActiveOffersRequest(uint16_t request)
{
    return request == kOwnOffers || request == kOldOwnOffers;
}

// Both widths end up in 64 bits, so the callers store prices alike for every version.
uint64_t readPrice(InputMessage& message, bool widePrices)
{
    return widePrices ? message.getU64() : message.getU32();
}

// An offer as the scripts' row: action, amount, counter, item id, price, state, timestamp, request, tier.
std::array<uint64_t, 9> offerRow(const MarketOffer& offer)
{
    // The scripts tell these values apart by position alone, so the order is a contract with them.
    // The player's name is no number and travels in a list of its own.
    return {offer.action, offer.amount,    offer.counter, offer.itemId, offer.price,
            offer.state,  offer.timestamp, offer.request, offer.tier};
}

} // namespace

bool marketItemHasTiers(uint16_t itemId)
{
    const ThingTypePtr& type = g_things.getThingType(itemId, ThingCategoryItem);
    // An item without a type counts as one without tiers, so no tier byte is read for it.
    return type && type->getClassification() != 0;
}

// The highest description number, not the count of texts sent: version 1200 gives 17, but without
// the sixteenth's feature only 16 fields follow. The checks run from the newest version down, so
// the first match decides.
int marketDescriptionCount(uint16_t clientVersion)
{
    if (clientVersion >= 1510) return 26;
    if (clientVersion >= 1500) return 25;
    if (clientVersion >= 1282) return 23;
    if (clientVersion >= 1270) return 22;
    if (clientVersion >= 1100) return 17;
    return 15;
}

std::vector<std::map<std::string, uint64_t>> marketStatisticsToMaps(const std::vector<MarketStatisticsRow>& rows)
{
    std::vector<std::map<std::string, uint64_t>> maps;
    maps.reserve(rows.size());
    for (const MarketStatisticsRow& row : rows) {
        // The indices follow the order in which readMarketStatistics fills a row; change the two
        // together.
        maps.push_back({{"day", row[0]},
                        {"action", row[1]},
                        {"numTransactions", row[2]},
                        {"totalPrice", row[3]},
                        {"highestPrice", row[4]},
                        {"lowestPrice", row[5]}});
    }
    return maps;
}

// Takes one byte from the message, or none when it answers 0 for an item without tiers, so callers
// must call it exactly where the tier would stand.
uint8_t ProtocolGame::readMarketItemTier(const std::shared_ptr<InputMessage>& message, uint16_t itemId,
                                         uint16_t clientVersion)
{
    // Before 1281 the item types are not even asked: an id the assets do not know must not be logged for it.
    if (clientVersion < kMarketTiersVersion || !marketItemHasTiers(itemId)) return 0;
    return message->getU8();
}

std::map<int, std::string> ProtocolGame::readMarketDescriptions(const std::shared_ptr<InputMessage>& message,
                                                                uint16_t clientVersion)
{
    std::map<int, std::string> descriptions;
    const bool withSixteenth = feature(Mwk::GameMarketSixteenthDescription);
    const int last = marketDescriptionCount(clientVersion);
    for (int number = 1; number <= last; ++number) {
        if (number == kSixteenthDescription && !withSixteenth) continue;
        // A text starts with its length in 16 bits, so a zero there is an empty one. Its two bytes
        // are consumed and its number stays out of the map, which may therefore have gaps.
        if (message->peekU16() == 0) {
            message->getU16();
            continue;
        }
        descriptions.emplace(number, message->getString());
    }
    return descriptions;
}

// The rows carry neither day nor action, so the caller supplies both. The one-byte count limits a
// list to 255 rows.
std::vector<MarketStatisticsRow> ProtocolGame::readMarketStatistics(const std::shared_ptr<InputMessage>& message,
                                                                    uint8_t action, uint32_t baseTime, bool widePrices)
{
    const uint8_t count = message->getU8();
    std::vector<MarketStatisticsRow> rows;
    for (int i = 0; i < count; ++i) {
        const uint32_t transactions = message->getU32();
        const uint64_t total = readPrice(*message, widePrices);
        const uint64_t highest = readPrice(*message, widePrices);
        const uint64_t lowest = readPrice(*message, widePrices);
        rows.push_back({baseTime, action, transactions, total, highest, lowest});
    }
    return rows;
}

MarketOffer ProtocolGame::readMarketOffer(const std::shared_ptr<InputMessage>& message, uint8_t action,
                                          uint16_t request)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    MarketOffer offer;
    offer.action = action;
    offer.request = request;
    offer.timestamp = message->getU32();
    offer.counter = message->getU16();
    // The player's own offers span many items, so each names its item and perhaps a tier. In a
    // browse of one item the request is the item id, and the tier keeps MarketOffer's default.
    if (isOwnRequest(request)) {
        offer.itemId = message->getU16();
        offer.tier = readMarketItemTier(message, offer.itemId, clientVersion);
    } else {
        offer.itemId = request;
    }
    offer.amount = message->getU16();
    offer.price = readPrice(*message, clientVersion >= kMarketTiersVersion);
    // The tail depends on the request: a history offer ends with its state, an active own offer
    // with nothing, and another player's offer with the name.
    if (isHistoryRequest(request))
        offer.state = message->getU8();
    else if (!isActiveOffersRequest(request))
        offer.playerName = message->getString();
    // Runs while the rest of the browse is still unread: if a later offer fails to read, the
    // scripts have already seen this one but never get onMarketBrowse.
    callGame("onMarketReadOffer", offer.action, offer.amount, offer.counter, offer.itemId, offer.playerName,
             offer.price, offer.state, offer.timestamp, offer.request, offer.tier);
    return offer;
}

void ProtocolGame::parseMarketEnter(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    const uint8_t first = message->getU8();
    const uint16_t count = message->getU16();
    std::vector<std::map<std::string, int>> depotItems;
    for (int i = 0; i < count; ++i) {
        const uint16_t itemId = message->getU16();
        const uint8_t tier = readMarketItemTier(message, itemId, clientVersion);
        const uint16_t itemCount = message->getU16();
        depotItems.push_back({{"itemId", itemId}, {"tier", tier}, {"count", itemCount}});
    }
    // The handler's last two arguments are 4294967295 whatever the message holds.
    constexpr uint32_t kAllBits = std::numeric_limits<uint32_t>::max();
    callGame("onMarketEnter", first, depotItems, kAllBits, kAllBits);
}

void ProtocolGame::parseMarketBrowse(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    uint8_t kind = 0;
    uint16_t request = 0;
    uint8_t tier = 0;
    // Before the tiers the browse names no kind.
    if (clientVersion < kMarketTiersVersion) {
        request = message->getU16();
    } else {
        kind = message->getU8();
        // Any kind but the item browse is itself the request: kind 2 becomes request 2, which
        // isActiveOffersRequest recognises. An item browse replaces it with the item id that
        // follows.
        request = kind;
        if (kind == kMarketItemBrowse) {
            request = message->getU16();
            tier = readMarketItemTier(message, request, clientVersion);
        }
    }
    std::vector<std::array<uint64_t, 9>> rows;
    std::vector<std::string> names;
    // The buy offers come first and the sell offers second, each list with its own count. Both go
    // into the same rows, where the action tells them apart.
    for (const uint8_t action : {kBuyOffer, kSellOffer}) {
        const uint32_t count = message->getU32();
        for (uint32_t i = 0; i < count; ++i) {
            MarketOffer offer = readMarketOffer(message, action, request);
            rows.push_back(offerRow(offer));
            // The row is built first and does not use the name, so the name can be moved out.
            // Entry i of names belongs to entry i of rows.
            names.push_back(std::move(offer.playerName));
        }
    }
    callGame("onMarketBrowse", rows, names, kind, tier);
}

void ProtocolGame::parseMarketDetail(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    const uint16_t itemId = message->getU16();
    const uint8_t tier = readMarketItemTier(message, itemId, clientVersion);
    const std::map<int, std::string> descriptions = readMarketDescriptions(message, clientVersion);
    // The message names no day: the rows of one detail page all carry the moment it arrived.
    const auto day = static_cast<uint32_t>(std::time(nullptr));
    const bool widePrices = clientVersion >= kMarketTiersVersion;
    // Read into locals, not inside the callGame below: C++ leaves the order in which arguments are
    // evaluated open, and the purchases must be read before the sales.
    const auto purchases = readMarketStatistics(message, kBuyOffer, day, widePrices);
    const auto sales = readMarketStatistics(message, kSellOffer, day, widePrices);
    std::map<int, std::map<std::string, std::string>> descriptionTable;
    for (const auto& [number, text] : descriptions)
        descriptionTable[number] = {{"desc", text}};
    callGame("onMarketDetail", itemId, tier, descriptionTable, marketStatisticsToMaps(purchases),
             marketStatisticsToMaps(sales));
}
