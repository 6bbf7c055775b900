/*
 * Sends the client's side of NPC trade, direct trade, coin transfers, the market and the store.
 * Methods pick field widths and optional fields from the client version and features in g_game,
 * then hand the finished message to sendMessage. The six store requests made through storeRequest
 * share one opcode and differ by the byte after it. Nothing is kept between calls, and a market
 * offer whose price does not fit the version is refused before a message is built.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/market.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"

#include <limits>

namespace {

constexpr uint8_t kInspectNpcTrade = 0x79;
constexpr uint8_t kBuyItem = 0x7A;
constexpr uint8_t kSellItem = 0x7B;
constexpr uint8_t kCloseNpcTrade = 0x7C;
constexpr uint8_t kRequestTrade = 0x7D;
constexpr uint8_t kInspectTrade = 0x7E;
constexpr uint8_t kAcceptTrade = 0x7F;
constexpr uint8_t kRejectTrade = 0x80;
constexpr uint8_t kTransferCoins = 0xEF;
constexpr uint8_t kMarketLeave = 0xF4;
constexpr uint8_t kMarketBrowse = 0xF5;
constexpr uint8_t kMarketCreateOffer = 0xF6;
constexpr uint8_t kMarketCancelOffer = 0xF7;
constexpr uint8_t kMarketAcceptOffer = 0xF8;
constexpr uint8_t kOpenStore = 0xFA;
constexpr uint8_t kStoreRequest = 0xFB;
constexpr uint8_t kBuyStoreOffer = 0xFC;
constexpr uint8_t kOpenTransactionHistory = 0xFD;
constexpr uint8_t kRequestTransactionHistory = 0xFE;

// The store requests that share their opcode, by the byte that follows it.
enum StoreRequest : uint8_t
{
    StoreHome = 0,
    StorePremiumBoost = 1,
    StoreOffers = 2,
    StoreUsefulThings = 3,
    StoreOfferById = 4,
    StoreSearch = 5,
};

// From this client version the browse names its kind.
constexpr uint16_t kMarketBrowseKindVersion = 1251;
// From this client version the transaction history asks by a 32-bit page and a one-byte size.
constexpr uint16_t kNarrowHistoryPageVersion = 1097;

// Returns the message unsent with opcode and request byte in place, so callers append only what
// their request needs: nothing for StoreHome, a string and two bytes for StoreSearch.
std::shared_ptr<OutputMessage> storeRequest(StoreRequest request)
{
    auto message = newGameMessage(kStoreRequest);
    message->addU8(request);
    return message;
}

// An NPC trade's amount: 16 bits with feature 39, else its low byte.
void addTradeAmount(OutputMessage& message, uint16_t amount)
{
    // Without the feature an amount above 255 loses its high byte: 300 is 0x012C and goes out as
    // 0x2C, which is 44. Callers have to keep within 255 in that case.
    if (g_game.getFeature(Mwk::GameWideGoodsAmounts))
        message.addU16(amount);
    else
        message.addU8(static_cast<uint8_t>(amount));
}

} // namespace

// The count's width follows GameWideCounts, while buying and selling follow GameWideGoodsAmounts.
// The two features are tested separately, so addTradeAmount cannot stand in for this branch.
void ProtocolGame::sendInspectNpcTrade(uint16_t itemId, uint16_t count)
{
    const auto message = newGameMessage(kInspectNpcTrade);
    message->addU16(itemId);
    if (g_game.getFeature(Mwk::GameWideCounts))
        message->addU16(count);
    else
        message->addU8(static_cast<uint8_t>(count));
    sendMessage(message);
}

void ProtocolGame::sendBuyItem(uint16_t itemId, uint8_t subType, uint16_t amount, uint8_t firstFlag, uint8_t secondFlag)
{
    const auto message = newGameMessage(kBuyItem);
    message->addU16(itemId);
    message->addU8(subType);
    addTradeAmount(*message, amount);
    message->addU8(firstFlag);
    message->addU8(secondFlag);
    sendMessage(message);
}

// Has the same head as sendBuyItem, but ends with one flag byte where buying writes two.
void ProtocolGame::sendSellItem(uint16_t itemId, uint8_t subType, uint16_t amount, uint8_t flag)
{
    const auto message = newGameMessage(kSellItem);
    message->addU16(itemId);
    message->addU8(subType);
    addTradeAmount(*message, amount);
    message->addU8(flag);
    sendMessage(message);
}

void ProtocolGame::sendCloseNpcTrade()
{
    sendMessage(newGameMessage(kCloseNpcTrade));
}

void ProtocolGame::sendRequestTrade(const Position& position, uint16_t itemId, uint8_t stackPos, uint32_t creatureId)
{
    const auto message = newGameMessage(kRequestTrade);
    addPosition(*message, position);
    message->addU16(itemId);
    message->addU8(stackPos);
    message->addU32(creatureId);
    sendMessage(message);
}

void ProtocolGame::sendInspectTrade(uint8_t first, uint8_t second)
{
    const auto message = newGameMessage(kInspectTrade);
    message->addU8(first);
    message->addU8(second);
    sendMessage(message);
}

void ProtocolGame::sendAcceptTrade()
{
    sendMessage(newGameMessage(kAcceptTrade));
}

void ProtocolGame::sendRejectTrade()
{
    sendMessage(newGameMessage(kRejectTrade));
}

void ProtocolGame::sendTransferCoins(const std::string& recipient, uint32_t amount)
{
    const auto message = newGameMessage(kTransferCoins);
    message->addString(recipient);
    message->addU32(amount);
    sendMessage(message);
}

void ProtocolGame::sendMarketLeave()
{
    sendMessage(newGameMessage(kMarketLeave));
}

// Before version 1251 the request is only the item id, written even when it is 0, and browseType
// and tier are ignored. From 1251 on the kind byte comes first and the other two fields are
// optional.
void ProtocolGame::sendMarketBrowse(uint8_t browseType, uint16_t itemId, uint8_t tier)
{
    const auto message = newGameMessage(kMarketBrowse);
    if (g_game.getClientVersion() < kMarketBrowseKindVersion) {
        message->addU16(itemId);
    } else {
        message->addU8(browseType);
        // Zero stands for no item: the field is left out, not sent as 0, so the receiver has to
        // learn from the kind whether an id follows.
        if (itemId != 0) message->addU16(itemId);
        // The tier needs both conditions; for another kind of browse it is ignored even when the
        // item has tiers.
        if (browseType == kMarketItemBrowse && marketItemHasTiers(itemId)) message->addU8(tier);
    }
    sendMessage(message);
}

void ProtocolGame::sendMarketCreateOffer(uint8_t type, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t price,
                                         uint8_t flag)
{
    // This one flag drives both the check and the write below, so the cast to 32 bits is reached
    // only with a price that fits.
    const bool widePrice = g_game.getClientVersion() >= kMarketTiersVersion;
    constexpr uint64_t kNarrowPriceLimit = std::numeric_limits<uint32_t>::max();
    // Clamping would place the offer at a price the player never chose.
    if (!widePrice && price > kNarrowPriceLimit) {
        // In a narrow version 4294967295 still passes and 4294967296 ends up here.
        g_logger.warning("Market offer not sent: its price {} is above {}, the highest this client version can send",
                         price, kNarrowPriceLimit);
        // Leaves before a message exists, so nothing partial is sent. The method returns no
        // result, so the warning is the only sign the caller's offer was dropped.
        return;
    }
    const auto message = newGameMessage(kMarketCreateOffer);
    message->addU8(type);
    message->addU16(itemId);
    // No marker says whether the tier is present. marketItemHasTiers therefore has to agree with
    // the server about the item, or the amount and price after it would be read one byte off.
    if (marketItemHasTiers(itemId)) message->addU8(tier);
    message->addU16(amount);
    if (widePrice)
        message->addU64(price);
    else
        message->addU32(static_cast<uint32_t>(price));
    message->addU8(flag);
    sendMessage(message);
}

void ProtocolGame::sendMarketCancelOffer(uint32_t offerKey1, uint16_t offerKey2)
{
    const auto message = newGameMessage(kMarketCancelOffer);
    message->addU32(offerKey1);
    message->addU16(offerKey2);
    sendMessage(message);
}

// Uses the same key layout as sendMarketCancelOffer, 32 bits and then 16, followed by the amount.
void ProtocolGame::sendMarketAcceptOffer(uint32_t offerKey1, uint16_t offerKey2, uint16_t amount)
{
    const auto message = newGameMessage(kMarketAcceptOffer);
    message->addU32(offerKey1);
    message->addU16(offerKey2);
    message->addU16(amount);
    sendMessage(message);
}

void ProtocolGame::sendOpenStore(uint8_t serviceType, const std::string& category)
{
    const auto message = newGameMessage(kOpenStore);
    // Without this feature both arguments are ignored and the request is the bare opcode.
    if (g_game.getFeature(Mwk::GameStoreServiceType)) {
        message->addU8(serviceType);
        message->addString(category);
    }
    sendMessage(message);
}

void ProtocolGame::sendRequestStoreHome()
{
    sendMessage(storeRequest(StoreHome));
}

void ProtocolGame::sendRequestStorePremiumBoost()
{
    const auto message = storeRequest(StorePremiumBoost);
    // A fixed payload byte; the request kind, which is also 1, has already been written by
    // storeRequest.
    message->addU8(1);
    sendMessage(message);
}

void ProtocolGame::sendRequestStoreOffers(const std::string& firstName, const std::string& secondName, uint8_t first,
                                          uint8_t second)
{
    const auto message = storeRequest(StoreOffers);
    message->addString(firstName);
    message->addString(secondName);
    message->addU8(first);
    message->addU8(second);
    sendMessage(message);
}

void ProtocolGame::sendRequestUsefulThings(uint8_t value)
{
    const auto message = storeRequest(StoreUsefulThings);
    message->addU8(value);
    sendMessage(message);
}

void ProtocolGame::sendRequestStoreOfferById(uint32_t offerId, uint8_t first, uint8_t second)
{
    const auto message = storeRequest(StoreOfferById);
    message->addU32(offerId);
    message->addU8(first);
    message->addU8(second);
    sendMessage(message);
}

void ProtocolGame::sendRequestStoreSearch(const std::string& text, uint8_t first, uint8_t second)
{
    const auto message = storeRequest(StoreSearch);
    message->addString(text);
    message->addU8(first);
    message->addU8(second);
    sendMessage(message);
}

// The product type decides the tail. Types 1, 2 and 4 add text, type 3 adds text and value, and
// type 5 adds text, value and secondText. For any other type the message ends after the type byte,
// and arguments a type does not use are ignored.
void ProtocolGame::sendBuyStoreOffer(uint32_t offerId, uint8_t productType, const std::string& text, uint8_t value,
                                     const std::string& secondText)
{
    const auto message = newGameMessage(kBuyStoreOffer);
    message->addU32(offerId);
    message->addU8(productType);
    // The three tests follow the wire order, so that type 5, which passes all of them, gets its
    // fields in sequence.
    if (productType >= 1 && productType <= 5) message->addString(text);
    if (productType == 3 || productType == 5) message->addU8(value);
    if (productType == 5) message->addString(secondText);
    sendMessage(message);
}

void ProtocolGame::sendOpenTransactionHistory(uint8_t value)
{
    const auto message = newGameMessage(kOpenTransactionHistory);
    message->addU8(value);
    sendMessage(message);
}

// The widths of both fields change at version 1097. Newer versions send first in full but only the
// low byte of second, so 300 becomes 44. Older ones send the low 16 bits of first, so 70000
// becomes 4464, and second in full.
void ProtocolGame::sendRequestTransactionHistory(uint32_t first, uint32_t second)
{
    const auto message = newGameMessage(kRequestTransactionHistory);
    if (g_game.getClientVersion() >= kNarrowHistoryPageVersion) {
        message->addU32(first);
        message->addU8(static_cast<uint8_t>(second));
    } else {
        message->addU16(static_cast<uint16_t>(first));
        message->addU32(second);
    }
    sendMessage(message);
}
