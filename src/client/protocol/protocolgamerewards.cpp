#include "client/game/gamehandler.h"
#include "client/game/rewardrecords.h"
#include "client/protocol/protocolgame.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The daily reward, its collection state, the reward wall and the reward history, passed to their handlers as the
// server sends them. Lists grow entry by entry: a count from the wire reserves nothing, so a count beyond the frame
// ends in the reader's error before it costs memory.

namespace {

constexpr uint8_t kRedeemBySelection = 1;
constexpr uint8_t kRedeemBundle = 2;

constexpr uint8_t kBundleItem = 1;
constexpr uint8_t kBundlePreyWildcards = 2;
constexpr uint8_t kBundleXpBoost = 3;

// A bundle type the client does not know carries nothing, and gives an empty entry.
DailyRewardBundle readBundle(InputMessage& message)
{
    DailyRewardBundle bundle;
    bundle.bundleType = message.getU8();
    switch (bundle.bundleType) {
    case kBundleItem:
        bundle.itemId = message.getU16();
        bundle.name = message.getString();
        bundle.count = message.getU8();
        break;
    case kBundlePreyWildcards:
        bundle.count = message.getU8();
        bundle.name = "Prey Wildcards";
        break;
    case kBundleXpBoost:
        bundle.itemId = message.getU16();
        bundle.name = "XP Boost";
        break;
    default:
        break;
    }
    return bundle;
}

} // namespace

void ProtocolGame::parseDailyRewardCollectionState(const std::shared_ptr<InputMessage>& message)
{
    callGame("onDailyRewardCollectionState", message->getU8());
}

void ProtocolGame::parseDailyReward(const std::shared_ptr<InputMessage>& message)
{
    DailyRewardData reward;
    reward.days = message->getU8();
    for (int day = 0; day < reward.days; ++day) {
        reward.freeRewards.push_back(getDailyRewardDay(message));
        reward.premiumRewards.push_back(getDailyRewardDay(message));
    }
    const uint8_t bonusCount = message->getU8();
    for (int i = 0; i < bonusCount; ++i) {
        DailyRewardBonus bonus;
        bonus.name = message->getString();
        bonus.id = message->getU8();
        reward.bonuses.push_back(std::move(bonus));
    }
    reward.maxUnlockableDragons = message->getU8();
    callGame("onDailyReward", reward);
}

// A redeem mode the client does not know carries nothing more.
DailyRewardDay ProtocolGame::getDailyRewardDay(const std::shared_ptr<InputMessage>& message)
{
    DailyRewardDay day;
    day.redeemMode = message->getU8();
    if (day.redeemMode == kRedeemBySelection) {
        day.itemsToSelect = message->getU8();
        const uint8_t count = message->getU8();
        for (int i = 0; i < count; ++i) {
            DailyRewardItem item;
            item.itemId = message->getU16();
            item.name = message->getString();
            item.weight = message->getU32();
            day.selectableItems.push_back(std::move(item));
        }
    } else if (day.redeemMode == kRedeemBundle) {
        const uint8_t count = message->getU8();
        for (int i = 0; i < count; ++i)
            day.bundleItems.push_back(readBundle(*message));
    }
    return day;
}

// The wall carries either a text with an optional value or a second set of values; what its branch leaves out
// is 0 or empty.
void ProtocolGame::parseOpenRewardWall(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t first = message->getU8();
    const uint32_t second = message->getU32();
    const uint8_t third = message->getU8();
    const uint8_t branch = message->getU8();
    std::string text;
    uint16_t optional = 0;
    uint8_t otherByte = 0;
    uint32_t otherValue = 0;
    if (branch != 0) {
        text = message->getString();
        if (message->getU8() != 0) optional = message->getU16();
    } else {
        otherByte = message->getU8();
        otherValue = message->getU32();
        optional = message->getU16();
    }
    const uint16_t last = message->getU16();
    callGame("onOpenRewardWall", first, second, third, branch, text, optional, otherValue, last, otherByte);
}

void ProtocolGame::parseRewardHistory(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<std::tuple<uint32_t, bool, std::string, uint16_t>> entries;
    for (int i = 0; i < count; ++i) {
        const uint32_t first = message->getU32();
        const bool flag = message->getU8() != 0;
        std::string text = message->getString();
        entries.emplace_back(first, flag, std::move(text), message->getU16());
    }
    callGame("onRewardHistory", entries);
}
