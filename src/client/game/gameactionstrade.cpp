/*
 * Turns trade, market and store requests made on the client into calls on the game protocol. Each
 * action asks actionProtocol() for the protocol anew and does nothing, without telling its caller,
 * when that gives null. The item actions also need a non-null item, and they narrow its values to
 * the widths passed on to the protocol. The only script event raised directly here is the one for
 * leaving the market.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/protocol/protocolgame.h"

// The actions of the trade windows, the market and the store: most hand their values to the server unchanged;
// those on an item resolve it to the ids the server knows it by.

void Game::acceptTrade()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendAcceptTrade();
}

void Game::rejectTrade()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRejectTrade();
}

// The item is named by where it lies as well as by its id: position, id and stack position go out
// together, and the trade partner goes as a creature id. All of them are read at the moment of the
// call, so an item that has moved since the player picked it is sent with its present position.
void Game::requestTrade(const std::shared_ptr<Item>& item, const std::shared_ptr<Creature>& creature)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item || !creature) return;
    // The casts keep only the low 16 bits of the id and the low 8 bits of the stack position.
    protocol->sendRequestTrade(item->getPosition(), static_cast<uint16_t>(item->getId()),
                               static_cast<uint8_t>(item->getStackPos()), creature->getId());
}

void Game::inspectTrade(uint8_t first, uint8_t second)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendInspectTrade(first, second);
}

void Game::inspectNpcTrade(const std::shared_ptr<Item>& item)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item) return;
    // Only a stackable item has a count worth asking about: a stack of 25 sends 25, while an item
    // that does not stack sends 1 whatever getCount() holds.
    protocol->sendInspectNpcTrade(static_cast<uint16_t>(item->getId()), item->isStackable() ? item->getCount() : 1);
}

void Game::buyItem(const std::shared_ptr<Item>& item, uint16_t amount, uint8_t firstFlag, uint8_t secondFlag)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item) return;
    // The second value describes the item itself, its count or subtype cut to 8 bits; how many to
    // buy is the separate 16-bit amount. The two must not be swapped, as both are plain integers
    // and the compiler would accept it.
    protocol->sendBuyItem(static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getCountOrSubType()), amount,
                          firstFlag, secondFlag);
}

void Game::sellItem(const std::shared_ptr<Item>& item, uint16_t amount, uint8_t flag)
{
    ProtocolGame* const protocol = actionProtocol();
    if (!protocol || !item) return;
    // Unlike buyItem, this sends getSubType() and not getCountOrSubType(), so the count of the
    // stack does not stand in for the subtype here.
    protocol->sendSellItem(static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getSubType()), amount,
                           flag);
}

void Game::closeNpcTrade()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendCloseNpcTrade();
}

void Game::browseMarket(uint8_t browseType, uint16_t itemId, uint8_t tier)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendMarketBrowse(browseType, itemId, tier);
}

void Game::createMarketOffer(uint8_t type, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t price, uint8_t flag)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendMarketCreateOffer(type, itemId, tier, amount, price, flag);
}

// An offer is named by both keys together, here and in acceptMarketOffer; they must come from the
// same offer.
void Game::cancelMarketOffer(uint32_t offerKey1, uint16_t offerKey2)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendMarketCancelOffer(offerKey1, offerKey2);
}

void Game::acceptMarketOffer(uint32_t offerKey1, uint16_t offerKey2, uint16_t amount)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendMarketAcceptOffer(offerKey1, offerKey2, amount);
}

void Game::leaveMarket()
{
    ProtocolGame* const protocol = actionProtocol();
    // Without a protocol the scripts are not told either, so onMarketLeave is raised only after a
    // leave request was handed over.
    if (!protocol) return;
    protocol->sendMarketLeave();
    // Raised at once after the request, without waiting for an answer from the server.
    callGame("onMarketLeave");
}

void Game::openStore(uint8_t serviceType, const std::string& category)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenStore(serviceType, category);
}

void Game::sendRequestStoreHome()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestStoreHome();
}

void Game::sendRequestStorePremiumBoost()
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestStorePremiumBoost();
}

// The two names share a type, as do the two numbers, so a swapped pair still compiles; keep the
// order in step with the protocol method.
void Game::requestStoreOffers(const std::string& firstName, const std::string& secondName, uint8_t first,
                              uint8_t second)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendRequestStoreOffers(firstName, secondName, first, second);
}

void Game::sendRequestUsefulThings(uint8_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestUsefulThings(value);
}

void Game::sendRequestStoreOfferById(uint32_t offerId, uint8_t first, uint8_t second)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestStoreOfferById(offerId, first, second);
}

void Game::sendRequestStoreSearch(const std::string& text, uint8_t first, uint8_t second)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestStoreSearch(text, first, second);
}

// Both texts and the value are passed on for every product type; nothing here checks which of them
// a type uses.
void Game::buyStoreOffer(uint32_t offerId, uint8_t productType, const std::string& text, uint8_t value,
                         const std::string& secondText)
{
    if (ProtocolGame* const protocol = actionProtocol())
        protocol->sendBuyStoreOffer(offerId, productType, text, value, secondText);
}

void Game::openTransactionHistory(uint8_t value)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendOpenTransactionHistory(value);
}

void Game::requestTransactionHistory(uint32_t first, uint32_t second)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendRequestTransactionHistory(first, second);
}

// The recipient and amount go out as given: an empty name or a zero amount is not filtered here.
void Game::transferCoins(const std::string& recipient, uint16_t amount)
{
    if (ProtocolGame* const protocol = actionProtocol()) protocol->sendTransferCoins(recipient, amount);
}
