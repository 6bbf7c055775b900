/*
 * Decodes the task board pages and passes them to the scripts. The first byte selects the page;
 * its reader fills a typed entry per record, converts it to a map and sends the collected lists
 * through callGame after the last read. Completion, slot numbers and difficulty are worked out on
 * the way, so the scripts receive finished values instead of raw bytes.
 */
#include "client/game-objects/localplayer.h"
#include "client/game/gamehandler.h"
#include "client/protocol/entrymaps.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The task board's three pages. Several fields of the entries are not on the wire but follow from others;
// the rules for them are here, next to the reads.

namespace {

// No count is sent for the upgrades: the reader takes four entries of five bytes, and the position
// in the loop is the kind.
constexpr uint8_t kBountyUpgradeKinds = 4;
// Higher rarity bytes are lowered to this, so a 5 arrives in the scripts as 2.
constexpr uint8_t kHighestBountyRarity = 2;
// The number of slots is not sent either; the extraSlot flag chooses between this and the larger
// one.
constexpr uint8_t kWeeklySlots = 6;
constexpr uint8_t kWeeklySlotsWithExtra = 9;
// A hunting-shop offer in this state is owned already.
constexpr uint8_t kOfferBought = 4;

// The server counts difficulties from 0, the window from 1; a byte that wraps to 0 is the easiest.
uint8_t windowDifficulty(uint8_t serverDifficulty)
{
    // Server values 0 to 3 become 1 to 4, and a 9 becomes 4 as well. The cast brings the int sum
    // back to a byte before the clamp.
    return std::clamp<uint8_t>(static_cast<uint8_t>(serverDifficulty + 1), 1, 4);
}

// A total of 0 means there is no goal, so 0 of 0 is not reached. Having more than needed counts:
// 12 of 10 is reached.
bool reached(uint32_t current, uint32_t total)
{
    return total != 0 && current >= total;
}

// The shop's offers other than type 4 share a head.
void readOfferTexts(InputMessage& message, HuntingTaskShopOffer& offer)
{
    offer.title = message.getString();
    offer.description = message.getString();
}

// The id is the place in the list, not a value from the wire, so it changes when the server sends
// the offers in another order.
HuntingTaskShopOffer readShopOffer(InputMessage& message, uint8_t position)
{
    HuntingTaskShopOffer offer;
    offer.id = position;
    offer.offerType = message.getU8();
    switch (offer.offerType) {
    // This type has no texts, and its price and state are read here, so it returns before the
    // shared tail below. It is also the only one that sets nextCost.
    case 4: {
        const uint16_t purchases = message.getU16();
        const uint32_t price = message.getU32();
        const uint8_t state = message.getU8();
        // The wire value is one above the purchases made: 3 becomes 2 and 1 becomes 0. A 0 is
        // caught first, since 0 - 1 would turn into 65535 in the cast.
        offer.currentPurchases = purchases == 0 ? 0 : static_cast<uint16_t>(purchases - 1);
        offer.price = price;
        offer.nextCost = price;
        // A price of 0 also counts as bought, whatever the state says.
        offer.bought = state == kOfferBought || price == 0;
        return offer;
    }
    case 2:
        readOfferTexts(message, offer);
        offer.lookType = message.getU32();
        offer.lookAddons = message.getU8();
        break;
    case 3:
        readOfferTexts(message, offer);
        offer.itemId = message.getU32();
        // Type 3 has four more bytes behind the item id; without this read they would be taken for
        // the price.
        message.getU32();
        break;
    case 1:
        readOfferTexts(message, offer);
        offer.lookType = message.getU32();
        break;
    default:
        readOfferTexts(message, offer);
        offer.itemId = message.getU32();
        break;
    }
    // The tail for the types other than 4: four bytes of price, then the state.
    offer.price = message.getU32();
    offer.bought = message.getU8() == kOfferBought;
    return offer;
}

} // namespace

void ProtocolGame::parseTaskBoardData(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t subType = message->getU8();
    switch (subType) {
    case 0:
        parseTaskBoardBounty(message);
        return;
    case 1:
        parseTaskBoardWeekly(message);
        return;
    case 2:
        parseTaskBoardHuntingShop(message);
        return;
    default:
        g_logger.warning("[ProtocolGame::parseTaskBoardData] Unknown subtype {}", subType);
        // The page's layout is unknown, so nothing behind it in the frame can be found.
        throw stdext::exception("ProtocolGame::parseTaskBoardData: the rest of the frame follows an unknown subtype {}",
                                subType);
    }
}

// Tasks, status, upgrades and preferred slots follow each other without separators, so the whole
// page is read before the first of the two callbacks.
void ProtocolGame::parseTaskBoardBounty(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t taskCount = message->getU8();
    std::vector<NumericMap> tasks;
    for (int i = 0; i < taskCount; ++i) {
        BountyTaskEntry task;
        task.taskIndex = message->getU8();
        task.raceId = message->getU16();
        task.totalKills = message->getU16();
        task.rewardXp = message->getU32();
        task.rewardPoints = message->getU8();
        task.currentKills = message->getU16();
        message->getU8();
        task.rarity = std::min(message->getU8(), kHighestBountyRarity);
        task.rewardReroll = 1;
        // A single task is the one being hunted; of a choice, those whose kills are done.
        task.isActive = taskCount == 1;
        // With one task at 50 of 50 kills, isActive is true and isCompleted false. With three
        // tasks none is active, and the one at 50 of 50 is completed.
        task.isCompleted = taskCount != 1 && reached(task.currentKills, task.totalKills);
        tasks.push_back(bountyTaskToMap(task));
    }

    BountyStatus status;
    status.rerollPoints = message->getU8();
    // Inverted on the wire: 0 means that claimDaily is true.
    status.claimDaily = message->getU8() == 0;
    status.difficulty = windowDifficulty(message->getU8());

    std::vector<NumericMap> upgrades;
    for (uint8_t kind = 0; kind < kBountyUpgradeKinds; ++kind) {
        BountyUpgradeEntry upgrade;
        const uint8_t level = message->getU8();
        message->getU8();
        upgrade.isActiveUpgrade = message->getU8();
        upgrade.upgradeCost = message->getU16();
        upgrade.currentValue = getBountyBonusValue(level, kind);
        // A next value is looked up only below the highest level and when a cost was sent;
        // otherwise nextValue keeps its starting value.
        if (level < getBountyMaxLevel(kind) && upgrade.upgradeCost != 0)
            upgrade.nextValue = getBountyBonusValue(static_cast<uint8_t>(level + 1), kind);
        upgrades.push_back(bountyUpgradeToMap(upgrade));
    }

    const uint8_t slotCount = message->getU8();
    std::vector<NumericMap> slots;
    for (int i = 0; i < slotCount; ++i) {
        BountyPreferredSlot slot;
        // The scripts count slots from 1, so the first on the wire is slot 1. The lock byte is
        // inverted, 0 being locked, and both race ids follow even then.
        slot.slot = static_cast<uint8_t>(i + 1);
        slot.locked = message->getU8() == 0;
        slot.preferred = message->getU16();
        slot.unwanted = message->getU16();
        slots.push_back(bountyPreferredSlotToMap(slot));
    }

    callGame("onBountyTaskData", bountyStatusToMap(status), tasks, upgrades);
    // The race list comes from getAllRaceIds, not from the message, and the 0 is a constant.
    callGame("onBountyPreferredData", slots, 0, getAllRaceIds());
}

void ProtocolGame::parseTaskBoardWeekly(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t anyCreatureTotal = message->getU16();
    const uint16_t anyCreatureCurrent = message->getU16();
    const uint8_t killTaskCount = message->getU8();
    std::vector<NumericMap> killTasks;
    // The goal for any creature goes in front of the kill tasks and is not part of killTaskCount:
    // with a count of 2 the scripts may get three entries. Its raceId is left unset, and with both
    // numbers 0 it is left out.
    if (anyCreatureTotal != 0 || anyCreatureCurrent != 0) {
        WeeklyKillTask anyCreature;
        anyCreature.current = anyCreatureCurrent;
        anyCreature.total = anyCreatureTotal;
        anyCreature.state = reached(anyCreatureCurrent, anyCreatureTotal);
        killTasks.push_back(weeklyKillTaskToMap(anyCreature));
    }
    for (int i = 0; i < killTaskCount; ++i) {
        WeeklyKillTask task;
        task.raceId = message->getU16();
        task.total = message->getU16();
        task.current = message->getU16();
        task.state = reached(task.current, task.total);
        killTasks.push_back(weeklyKillTaskToMap(task));
    }

    const uint8_t deliveryTaskCount = message->getU8();
    std::vector<NumericMap> deliveryTasks;
    for (int i = 0; i < deliveryTaskCount; ++i) {
        WeeklyDeliveryTask task;
        task.slotIndex = message->getU8();
        task.itemId = message->getU16();
        message->getU8();
        message->getU8();
        task.total = message->getU32();
        task.current = message->getU32();
        task.claimed = message->getU8();
        // A claimed delivery counts as done even if the amounts do not show it, for example
        // claimed 1 with 0 of 5.
        task.state = task.claimed != 0 || reached(task.current, task.total);
        deliveryTasks.push_back(weeklyDeliveryTaskToMap(task));
    }

    WeeklyTaskProgress progress;
    // Kept raw for now: whether the week is empty also depends on the finished byte further on.
    const uint8_t difficulty = message->getU8();
    progress.maxExperience = message->getU32();
    progress.maxDeliveryExperience = message->getU32();
    progress.completedKillTasks = message->getU8();
    progress.completedDeliveryTasks = message->getU8();
    const uint8_t finished = message->getU8();
    const uint8_t unlockedDifficulty = message->getU8();
    progress.resetTimestamp = message->getU32();
    progress.extraSlot = message->getU8() != 0;
    progress.pointsEarned = message->getU32();
    progress.soulsealsEarned = message->getU32();

    // A week with nothing in it has no difficulty chosen yet.
    const bool emptyWeek = anyCreatureTotal == 0 && anyCreatureCurrent == 0 && killTaskCount == 0 &&
                           deliveryTaskCount == 0 && finished == 0;
    // An empty week yields 0, a value windowDifficulty never returns, so the scripts can tell it
    // from the easiest difficulty, which is 1.
    progress.difficulty = emptyWeek ? 0 : windowDifficulty(difficulty);
    progress.currentPlayerLevel = m_localPlayer ? m_localPlayer->getLevel() : 0;
    progress.remainingDays = getRemainingDays(progress.resetTimestamp);
    progress.totalTaskSlots = progress.extraSlot ? kWeeklySlotsWithExtra : kWeeklySlots;

    NumericMap progressMap = weeklyTaskProgressToMap(progress);
    // These two go into the finished map by hand, beside what weeklyTaskProgressToMap made of
    // progress. The finished byte is passed on as it came.
    progressMap["unlockedDifficulty"] = windowDifficulty(unlockedDifficulty);
    progressMap["weeklyProgressFinished"] = finished;
    callGame("onWeeklyTaskData", progressMap, killTasks, deliveryTasks);
}

void ProtocolGame::parseTaskBoardHuntingShop(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t count = message->getU8();
    std::vector<TextMap> offers;
    // The count is a byte, so the position is at most 254 and the cast loses nothing. An empty
    // shop still makes the callback, with an empty list.
    for (int i = 0; i < count; ++i)
        offers.push_back(huntingTaskShopOfferToMap(readShopOffer(*message, static_cast<uint8_t>(i))));
    callGame("onTaskHuntingShopData", offers);
}
