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
#include <cstdint>
#include <limits>
#include <utility>

// The action bar's summary of what the player carries: an amount per (item id, tier), summed over the
// entries of the message.

namespace {

constexpr uint16_t kMaxInventoryEntries = 10000;
// From this protocol version an amount takes one, two or four bytes.
constexpr uint16_t kVariableAmountsVersion = 1500;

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
    LocalPlayer::InventoryCountCache amounts;
    for (int i = 0; i < count; ++i) {
        const uint16_t itemId = message->getU16();
        uint8_t tier = message->getU8();
        const uint32_t amount = variableAmounts ? readVariableAmount(*message) : message->getU16();
        const ThingType* type = g_things.getRawThingType(itemId, ThingCategoryItem);
        if (!type || type->getClassification() == 0) tier = 0;
        // A key past the last one goes to the end without a search, so entries listed in key order cost no more.
        const LocalPlayer::InventoryCountKey key{itemId, tier};
        if (amounts.empty() || amounts.rbegin()->first < key) {
            amounts.emplace_hint(amounts.end(), key, amount);
            continue;
        }
        auto [entry, inserted] = amounts.try_emplace(key, amount);
        if (!inserted) entry->second = saturatingSum(entry->second, amount);
    }
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    if (!player) return;
    player->setInventoryCountCache(std::move(amounts));
    callGame("updateInventoryItems");
}
