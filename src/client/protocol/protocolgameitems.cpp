/*
 * Reads the messages about containers, trades, the goods a player can sell, loot containers, the
 * stash and item descriptions. Each parser takes its fields off the message in wire order, with
 * widths and optional fields chosen by features or versions, and then passes the result on once.
 * Containers and trades go to g_game, while loot containers, the stash and item descriptions go
 * directly to the scripts. The parsers keep no state of their own; the one value taken from
 * elsewhere is the local player's money.
 */
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/game/luavaluecasts_game.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <deque>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Items held in open containers and offered in trades. No list is reserved by the count the server sends: a
// count larger than the frame holds ends in the reader's end-of-message error after a few entries, instead of
// an allocation of the server's choosing first.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// Read into the list the receiver keeps, so that the items are never copied from one list into another.
template <typename List> List readItemsOfContainer(const std::shared_ptr<InputMessage>& message)
{
    // One byte, so a single message brings at most 255 items.
    const uint8_t count = message->getU8();
    List items;
    for (int i = 0; i < count; ++i)
        items.push_back(ProtocolGame::getItem(message));
    return items;
}

// A container slot: 16 bits with pages, otherwise the narrow width the message gives.
uint16_t readContainerSlot(InputMessage& message)
{
    return feature(Mwk::GameContainerPages) ? message.getU16() : message.getU8();
}

} // namespace

// The fields up to the parent flag are common to all versions. What follows depends on features
// and versions, and each optional part must be consumed even where its values are dropped, because
// the items and later fields stand behind it.
void ProtocolGame::parseOpenContainer(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t containerId = message->getU8();
    const ItemPtr containerItem = getItem(message);
    const std::string name = message->getString();
    const uint8_t capacity = message->getU8();
    const bool hasParent = message->getU8() != 0;
    if (fromVersion(1281)) message->getU8();

    // Without pages these values are passed on as they stand: an unlocked container with no pages,
    // size 0 and a first index of 0.
    bool unlocked = true;
    bool hasPages = false;
    uint16_t containerSize = 0;
    uint16_t firstIndex = 0;
    if (feature(Mwk::GameContainerPages)) {
        unlocked = message->getU8() != 0;
        hasPages = message->getU8() != 0;
        containerSize = message->getU16();
        firstIndex = message->getU16();
    }
    // A deque is what processOpenContainer is given, so the list can be moved into the call below.
    std::deque<ItemPtr> items = readItemsOfContainer<std::deque<ItemPtr>>(message);

    // Read only to get past it: a byte, a count, and that many pairs of a byte and a string.
    if (feature(Mwk::GameContainerSeekFlag)) {
        message->getU8();
        const uint8_t pairs = message->getU8();
        for (int i = 0; i < pairs; ++i) {
            message->getU8();
            message->getString();
        }
    }
    if (fromVersion(1340)) {
        message->getU8();
        message->getU8();
    }
    g_game.processOpenContainer(containerId, containerItem, name, capacity, hasParent, std::move(items), unlocked,
                                hasPages, containerSize, firstIndex);
}

void ProtocolGame::parseCloseContainer(const std::shared_ptr<InputMessage>& message)
{
    g_game.processCloseContainer(message->getU8());
}

// Without pages the message has no slot at all, and 0 is passed. This is why readContainerSlot
// isn't used here: it would take a byte that belongs to the item.
void ProtocolGame::parseContainerAddItem(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t containerId = message->getU8();
    const uint16_t slot = feature(Mwk::GameContainerPages) ? message->getU16() : 0;
    const ItemPtr item = getItem(message);
    g_game.processContainerAddItem(containerId, item, slot);
}

void ProtocolGame::parseContainerUpdateItem(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t containerId = message->getU8();
    const uint16_t slot = readContainerSlot(*message);
    const ItemPtr item = getItem(message);
    g_game.processContainerUpdateItem(containerId, slot, item);
}

// The slot's width and the presence of a following item both depend on the pages feature.
void ProtocolGame::parseContainerRemoveItem(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t containerId = message->getU8();
    const uint16_t slot = readContainerSlot(*message);
    // Stays null without pages, or when the id sent is 0, which means that no item follows.
    ItemPtr lastItem;
    if (feature(Mwk::GameContainerPages)) {
        // The item that moves up into the page from the next one, when there is one.
        const uint16_t movedUpId = message->getU16();
        // The id is already off the message, so it is handed to getItem, which goes on with the
        // fields after it.
        if (movedUpId != 0) lastItem = getItem(message, movedUpId);
    }
    g_game.processContainerRemoveItem(containerId, slot, lastItem);
}

void ProtocolGame::parseOpenNpcTrade(const std::shared_ptr<InputMessage>& message)
{
    if (feature(Mwk::GameNpcTraderName)) message->getString();
    if (fromVersion(1281)) {
        message->getU16();
        message->getString();
    }
    // The count grew to 16 bits at version 900. Reading the wrong width would shift every entry.
    const uint16_t count = fromVersion(900) ? message->getU16() : message->getU8();
    std::vector<std::tuple<ItemPtr, std::string, uint32_t, uint32_t, uint32_t>> entries;
    for (int i = 0; i < count; ++i) {
        const ItemPtr item = Item::create(message->getU16());
        item->setCount(message->getU8());
        std::string name = message->getString();
        // Each value has its own statement to hold the reads to the wire's order; as arguments of
        // one call they could be evaluated in another.
        const uint32_t first = message->getU32();
        const uint32_t second = message->getU32();
        const uint32_t third = message->getU32();
        entries.emplace_back(item, std::move(name), first, second, third);
    }
    g_game.processOpenNpcTrade(entries);
}

// From 1281 on the message has no money field, so the amount comes from the local player, or is 0
// when there is none. Before that it is read from the message, in 64 or 32 bits by feature.
void ProtocolGame::parsePlayerGoods(const std::shared_ptr<InputMessage>& message)
{
    uint64_t money = 0;
    if (fromVersion(1281))
        money = m_localPlayer ? m_localPlayer->getTotalMoney() : 0;
    else
        money = feature(Mwk::GameWideTradeMoney) ? message->getU64() : message->getU32();

    // The width of this count goes by version and that of each amount by feature, independently.
    // For three goods with a narrow count and narrow amounts, the list takes 1 + 3 * (2 + 1) = 10
    // bytes.
    const uint16_t count = fromVersion(1334) ? message->getU16() : message->getU8();
    std::vector<std::tuple<ItemPtr, uint16_t>> goods;
    for (int i = 0; i < count; ++i) {
        const ItemPtr item = Item::create(message->getU16());
        const uint16_t amount = feature(Mwk::GameWideGoodsAmounts) ? message->getU16() : message->getU8();
        goods.emplace_back(item, amount);
    }
    g_game.processPlayerGoods(money, goods);
}

void ProtocolGame::parseCloseNpcTrade(const std::shared_ptr<InputMessage>&)
{
    g_game.processCloseNpcTrade();
}

// The name is read in a statement of its own because it stands before the items; reading both
// inside the call would leave their order open.
void ProtocolGame::parseOwnTrade(const std::shared_ptr<InputMessage>& message)
{
    const std::string trader = g_game.formatCreatureName(message->getString());
    g_game.processOwnTrade(trader, readItemsOfContainer<std::vector<ItemPtr>>(message));
}

// Same layout as parseOwnTrade; only the receiver in g_game differs.
void ProtocolGame::parseCounterTrade(const std::shared_ptr<InputMessage>& message)
{
    const std::string trader = g_game.formatCreatureName(message->getString());
    g_game.processCounterTrade(trader, readItemsOfContainer<std::vector<ItemPtr>>(message));
}

void ProtocolGame::parseCloseTrade(const std::shared_ptr<InputMessage>&)
{
    g_game.processCloseTrade();
}

// Every entry is passed on with three values. Before 1332 the second 16-bit value isn't sent and
// is given as 0, so the scripts see one shape for all versions.
void ProtocolGame::parseQuickLootContainers(const std::shared_ptr<InputMessage>& message)
{
    const bool flag = message->getU8() != 0;
    const uint8_t count = message->getU8();
    std::vector<std::tuple<uint8_t, uint16_t, uint16_t>> containers;
    for (int i = 0; i < count; ++i) {
        const uint8_t value = message->getU8();
        const uint16_t first = message->getU16();
        const uint16_t second = fromVersion(1332) ? message->getU16() : 0;
        containers.emplace_back(value, first, second);
    }
    callGame("onQuickLootContainers", flag, containers);
}

// The ids and amounts are passed on as plain numbers; no Item is created for them.
void ProtocolGame::parseSupplyStash(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    std::vector<std::tuple<uint16_t, uint32_t>> stash;
    for (int i = 0; i < count; ++i) {
        const uint16_t itemId = message->getU16();
        const uint32_t amount = message->getU32();
        stash.emplace_back(itemId, amount);
    }
    // The protocol's own version decides here, not the client's.
    if (g_game.getProtocolVersion() < 1410) message->getU16();
    callGame("onSupplyStashEnter", stash);
}

// The description follows the count, so all fields of an entry are read before its item is built.
// The count is one or two bytes by feature and is set through setCount in either case.
void ProtocolGame::parseItemInfo(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<std::tuple<ItemPtr, std::string>> infos;
    for (int i = 0; i < count; ++i) {
        const uint16_t itemId = message->getU16();
        const uint16_t countOrSubType = feature(Mwk::GameWideCounts) ? message->getU16() : message->getU8();
        std::string description = message->getString();
        const ItemPtr item = Item::create(itemId);
        item->setCount(countOrSubType);
        infos.emplace_back(item, std::move(description));
    }
    callGame("onItemInfo", infos);
}
