/*
 * Decodes the imbuement messages into records and hands them to the scripts through callGame. The
 * window parser picks a layout by a type and builds its lists from the helpers in the anonymous
 * namespace, while the tracker parser builds one entry for each tracked item. getImbuementInfo is
 * the shared step: active slots and the lists of available imbuements go through it, so a change
 * to its reads shifts every field after it in both window layouts. Nothing is stored here; the
 * client version decides which fields are expected, and the reads must keep the order of the wire.
 */
#include "client/game-objects/item.h"
#include "client/game/gamehandler.h"
#include "client/game/imbuementrecords.h"
#include "client/protocol/market.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The imbuement windows and the tracker of the imbued equipment. The values of an active slot and of an open
// request mean something to the window only; they are passed on as they are. No list is reserved by a count
// the server sends.

namespace {

using protocolgates::fromVersion;

// From this client version a window names its type, an imbuement its tier, and the premium flag, success rate
// and protection cost are no longer sent.
constexpr uint16_t kTypedWindowVersion = 1510;

// The first byte of a window message from kTypedWindowVersion on. Older clients get no such byte,
// and the parser then takes the message as ImbuementWindow.
enum ImbuementWindowType : uint8_t
{
    ImbuementOpenRequest = 0,
    ImbuementWindow = 1,
    ImbuementScroll = 2,
};

constexpr uint8_t kActiveSlot = 1;
// Stands in for the success rate where the server no longer sends one, so the scripts find the
// field filled for either layout.
constexpr uint8_t kTieredSuccessRate = 100;
// Indexed by the tier byte, so the order matters: 0 is Basic, 1 Intricate and 2 Powerful.
constexpr std::array<const char*, 3> kTierGroups = {"Basic", "Intricate", "Powerful"};

// The tier comes from the server and may lie past the table, so it is checked before indexing: 2
// gives "Powerful", 3 gives "Unknown".
std::string tierGroup(uint8_t tier)
{
    return tier < kTierGroups.size() ? kTierGroups[tier] : "Unknown";
}

ItemPtr readCountedItem(InputMessage& message)
{
    const ItemPtr item = Item::create(message.getU16());
    item->setCount(message.getU16());
    return item;
}

// The count has 32 bits here, unlike the 16 bits of readImbuements, so the loop index is as wide
// as the count.
std::vector<ItemPtr> readItems(InputMessage& message)
{
    const uint32_t count = message.getU32();
    std::vector<ItemPtr> items;
    for (uint32_t i = 0; i < count; ++i)
        items.push_back(readCountedItem(message));
    return items;
}

std::vector<Imbuement> readImbuements(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    std::vector<Imbuement> imbuements;
    for (int i = 0; i < count; ++i)
        imbuements.push_back(ProtocolGame::getImbuementInfo(message));
    return imbuements;
}

// The index isn't on the wire; the caller passes the position it has reached. The flag that says
// the slot is filled must already have been read.
ImbuementSlot readTrackedSlot(InputMessage& message, uint8_t index)
{
    ImbuementSlot slot;
    slot.index = index;
    slot.name = message.getString();
    slot.iconId = message.getU16();
    slot.duration = message.getU32();
    slot.state = message.getU8() != 0;
    return slot;
}

} // namespace

// Reads one imbuement in either layout. The tiered one has a tier byte where the older one has the
// group's name, and it lacks three later fields, so both tests of the version must agree or the
// reads lose their place.
Imbuement ProtocolGame::getImbuementInfo(const std::shared_ptr<InputMessage>& message)
{
    const bool tiered = fromVersion(kTypedWindowVersion);
    Imbuement imbuement;
    imbuement.id = message->getU32();
    imbuement.name = message->getString();
    imbuement.description = message->getString();
    if (tiered) {
        imbuement.tier = message->getU8();
        imbuement.group = tierGroup(imbuement.tier);
    } else {
        imbuement.group = message->getString();
    }
    imbuement.imageId = message->getU16();
    imbuement.duration = message->getU32();
    // In the tiered layout the flag isn't read and premiumOnly keeps the record's default.
    if (!tiered) imbuement.premiumOnly = message->getU8() != 0;
    const uint8_t sourceCount = message->getU8();
    for (int i = 0; i < sourceCount; ++i) {
        const uint16_t itemId = message->getU16();
        // The description lies between the item's id and its count, so it is read before the item
        // gets its count.
        std::string description = message->getString();
        const ItemPtr item = Item::create(itemId);
        item->setCount(message->getU16());
        imbuement.sources.push_back({item, std::move(description)});
    }
    imbuement.cost = message->getU32();
    if (tiered) {
        imbuement.successRate = kTieredSuccessRate;
    } else {
        imbuement.successRate = message->getU8();
        imbuement.protectionCost = message->getU32();
    }
    return imbuement;
}

// Each case reads its own layout and makes a single script call. Before kTypedWindowVersion
// neither the type nor the dropped byte after it is sent.
void ProtocolGame::parseImbuementWindow(const std::shared_ptr<InputMessage>& message)
{
    uint8_t type = ImbuementWindow;
    if (fromVersion(kTypedWindowVersion)) {
        type = message->getU8();
        message->getU8();
    }
    switch (type) {
    case ImbuementOpenRequest: {
        const uint16_t itemId = message->getU16();
        const uint32_t value = message->getU32();
        callGame("onOpenImbuementWindow", itemId, value);
        return;
    }
    case ImbuementWindow: {
        const uint16_t itemId = message->getU16();
        // Every version sends the tier of an item that has tiers.
        if (marketItemHasTiers(itemId)) message->getU8();
        const uint8_t slotCount = message->getU8();
        std::map<uint8_t, std::tuple<Imbuement, uint32_t, uint32_t>> activeSlots;
        for (int slot = 0; slot < slotCount; ++slot) {
            // A slot that isn't active has no bytes after its flag. The map keeps the position of
            // the others: flags 0, 1, 0 give one entry under key 1, while slotCount still tells
            // the scripts there are three.
            if (message->getU8() != kActiveSlot) continue;
            Imbuement imbuement = getImbuementInfo(message);
            const uint32_t first = message->getU32();
            const uint32_t second = message->getU32();
            activeSlots.emplace(static_cast<uint8_t>(slot), std::tuple{std::move(imbuement), first, second});
        }
        const std::vector<Imbuement> imbuements = readImbuements(message);
        const std::vector<ItemPtr> items = readItems(*message);
        callGame("onImbuementWindow", itemId, slotCount, activeSlots, imbuements, items);
        return;
    }
    case ImbuementScroll: {
        message->getU8();
        message->getU8();
        const std::vector<Imbuement> imbuements = readImbuements(message);
        const std::vector<ItemPtr> items = readItems(*message);
        callGame("onImbuementScroll", imbuements, items);
        return;
    }
    // An unknown type has no known layout, so the rest is left unread and no script is called.
    default:
        return;
    }
}

void ProtocolGame::parseCloseImbuementWindow(const std::shared_ptr<InputMessage>&)
{
    callGame("onCloseImbuementWindow");
}

void ProtocolGame::parseImbuementTracker(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<ImbuementTrackerItem> tracked;
    for (int i = 0; i < count; ++i) {
        ImbuementTrackerItem entry;
        entry.slot = message->getU8();
        entry.item = getItem(message);
        entry.totalSlots = message->getU8();
        for (int index = 0; index < entry.totalSlots; ++index) {
            // An empty slot is its zero byte alone. It is missing from the map, but totalSlots
            // still counts it.
            if (message->getU8() == 0) continue;
            const auto slotIndex = static_cast<uint8_t>(index);
            entry.slots.emplace(slotIndex, readTrackedSlot(*message, slotIndex));
        }
        tracked.push_back(std::move(entry));
    }
    callGame("onUpdateImbuementTracker", tracked);
}
