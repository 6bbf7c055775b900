#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamehandler.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// The action bar's summary of what the player carries: an amount per (item id, tier), summed over the
// entries of the message.

namespace {

constexpr uint16_t kMaxInventoryEntries = 10000;
// From this protocol version an amount takes one, two or four bytes.
constexpr uint16_t kVariableAmountsVersion = 1500;
// An id, a tier and an amount of one byte.
constexpr size_t kSmallestEntryBytes = 4;

// An entry as one number that sorts by (id, tier): the id, the tier and the amount from the high bits down.
uint64_t packedEntry(uint16_t itemId, uint8_t tier, uint32_t amount)
{
    return (uint64_t{itemId} << 8 | tier) << 32 | amount;
}
LocalPlayer::InventoryCountKey keyOf(uint64_t entry)
{
    return {static_cast<uint16_t>(entry >> 40), static_cast<uint8_t>(entry >> 32)};
}

// Into (id, tier) order by the key's three bytes, lowest first; each pass is stable, so it keeps the order of
// the passes before. Three linear passes instead of a comparison sort's n log n: the summary's 10000 entries
// may come in any order.
void sortByKey(std::vector<uint64_t>& entries)
{
    std::vector<uint64_t> sorted(entries.size());
    for (int shift = 32; shift < 56; shift += 8) {
        std::array<size_t, 257> starts{};
        for (const uint64_t entry : entries)
            ++starts[(entry >> shift & 0xFF) + 1];
        for (size_t byte = 0; byte < 256; ++byte)
            starts[byte + 1] += starts[byte];
        for (const uint64_t entry : entries)
            sorted[starts[entry >> shift & 0xFF]++] = entry;
        entries.swap(sorted);
    }
}

// The first byte's top bits give the width: below 0x40 the amount itself, below 0x80 fourteen bits, else the
// next three bytes (the first byte's low bits are not part of it).
uint32_t readVariableAmount(InputMessage& message)
{
    const uint8_t first = message.getU8();
    if (first < 0x40) return first;
    if (first < 0x80) return static_cast<uint32_t>(first - 0x40) << 8 | message.getU8();
    const uint32_t high = message.getU8();
    const uint32_t middle = message.getU8();
    return high << 16 | middle << 8 | message.getU8();
}

uint32_t saturatingSum(uint32_t a, uint32_t b)
{
    const uint64_t sum = uint64_t{a} + b;
    return static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max()));
}

} // namespace

void ProtocolGame::parsePlayerInventory(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    if (count > kMaxInventoryEntries) {
        g_logger.warning("[game_actionBar][parsePlayerInventory]: inventory size {} exceeds maximum allowed {}", count,
                         kMaxInventoryEntries);
        // The entries stay unread: the rest of the frame cannot be told apart from them.
        throw stdext::exception("ProtocolGame::parsePlayerInventory: inventory size {} exceeds maximum allowed {}",
                                count, kMaxInventoryEntries);
    }
    const bool variableAmounts = g_game.getProtocolVersion() >= kVariableAmountsVersion;
    // Read whole first, then summed in key order: the B-tree then only ever grows at its end. A count the
    // frame cannot hold reserves no more than the frame's bytes allow.
    std::vector<uint64_t> entries;
    entries.reserve(std::min<size_t>(count, static_cast<size_t>(message->getUnreadSize()) / kSmallestEntryBytes));
    bool inKeyOrder = true;
    for (int i = 0; i < count; ++i) {
        const uint16_t itemId = message->getU16();
        uint8_t tier = message->getU8();
        const uint32_t amount = variableAmounts ? readVariableAmount(*message) : message->getU16();
        const ThingType* type = g_things.getRawThingType(itemId, ThingCategoryItem);
        if (!type || type->getClassification() == 0) tier = 0;
        const uint64_t entry = packedEntry(itemId, tier, amount);
        if (!entries.empty() && entry >> 32 < entries.back() >> 32) inKeyOrder = false;
        entries.push_back(entry);
    }
    if (!inKeyOrder) sortByKey(entries);
    LocalPlayer::InventoryCountCache amounts;
    for (const uint64_t entry : entries) {
        const LocalPlayer::InventoryCountKey key = keyOf(entry);
        const auto amount = static_cast<uint32_t>(entry);
        if (!amounts.empty() && amounts.rbegin()->first == key)
            amounts.rbegin()->second = saturatingSum(amounts.rbegin()->second, amount);
        else
            amounts.emplace_hint(amounts.end(), key, amount);
    }
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    if (!player) return;
    player->setInventoryCountCache(std::move(amounts));
    callGame("updateInventoryItems");
}
