#include "client/game/forgerecords.h"
#include "client/game/gamefeature.h"
#include "client/game/gamehandler.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/protocolgates.h"
#include "framework/luaengine/luavaluecasts_containers.h"
#include "framework/net/inputmessage.h"

#include <algorithm>
#include <vector>

// The forge, where items change tier: its prices and rules, the items it can work on, the result of an action,
// pages of its history and the order to close its windows. As with every list the server sends, nothing is
// reserved by its count.

namespace {

using protocolgates::feature;
using protocolgates::fromVersion;

// The highest dust level and cap travel in 16 bits.
constexpr uint16_t kWideDustLimits = 1316;
// One byte stands for the dust block, whose other values are fixed.
constexpr uint16_t kFixedDustRules = 1530;
// Without the rules feature the dust block is skipped: this long, or two more with wide limits, plus the two
// convergence values.
constexpr int kNarrowDustBlock = 11;
// The action whose bonus byte carries nothing.
constexpr uint8_t kActionWithoutBonus = 1;
// The bonus that gives cores, and those that put another item on the left.
constexpr uint8_t kCoreBonus = 2;
constexpr uint8_t kFirstItemBonus = 4;
constexpr uint8_t kLastItemBonus = 8;

std::vector<ForgeTierPrice> readTierPrices(InputMessage& message)
{
    const uint8_t count = message.getU8();
    std::vector<ForgeTierPrice> prices;
    for (int i = 0; i < count; ++i) {
        ForgeTierPrice price;
        price.tier = message.getU8();
        price.price = message.getU64();
        prices.push_back(price);
    }
    return prices;
}

ForgeItemInfo readItem(InputMessage& message)
{
    ForgeItemInfo item;
    item.id = message.getU16();
    item.tier = message.getU8();
    item.count = message.getU16();
    return item;
}

std::vector<ForgeItemInfo> readItems(InputMessage& message, int count)
{
    std::vector<ForgeItemInfo> items;
    for (int i = 0; i < count; ++i)
        items.push_back(readItem(message));
    return items;
}

// The dust values of the servers that send them one by one.
void readDustBlock(InputMessage& message, ForgeConfigData& config)
{
    config.dustPercent = message.getU8();
    config.dustToSliver = message.getU8();
    config.sliverToCore = message.getU8();
    config.dustPercentUpgrade = message.getU8();
    if (fromVersion(kWideDustLimits)) {
        config.maxDustLevel = message.getU16();
        config.maxDustCap = message.getU16();
    } else {
        config.maxDustLevel = message.getU8();
        config.maxDustCap = message.getU8();
    }
    config.normalDustFusion = message.getU8();
    if (config.hasConvergence) config.convergenceDustFusion = message.getU8();
    config.normalDustTransfer = message.getU8();
    if (config.hasConvergence) config.convergenceDustTransfer = message.getU8();
    config.fusionChanceBase = message.getU8();
    config.fusionChanceImproved = message.getU8();
    config.fusionReduceTierLoss = message.getU8();
}

// One byte gives the dust limits; the rest are the rules every such server has.
void readFixedDustRules(InputMessage& message, ForgeConfigData& config)
{
    const uint8_t level = message.getU8();
    config.maxDustLevel = static_cast<uint16_t>(level + 100);
    config.maxDustCap = static_cast<uint16_t>(std::min<int>(level, 225) * 20 + 100);
    config.dustPercent = 75;
    config.dustToSliver = 20;
    config.sliverToCore = 50;
    config.dustPercentUpgrade = 30;
    config.normalDustFusion = 100;
    config.convergenceDustFusion = 130;
    config.normalDustTransfer = 100;
    config.convergenceDustTransfer = 160;
    config.fusionChanceBase = 50;
    config.fusionChanceImproved = 15;
    config.fusionReduceTierLoss = 50;
}

// The fusion grades, the convergence prices and the dust values.
void readRules(InputMessage& message, ForgeConfigData& config)
{
    const uint8_t grades = message.getU8();
    for (int i = 0; i < grades; ++i) {
        ForgeFusionGrade grade;
        grade.tier = message.getU8();
        grade.exaltedCores = message.getU8();
        config.fusionGrades.push_back(grade);
    }
    if (config.hasConvergence) {
        config.convergenceFusionPrices = readTierPrices(message);
        config.convergenceTransferPrices = readTierPrices(message);
    }
    if (fromVersion(kFixedDustRules))
        readFixedDustRules(message, config);
    else
        readDustBlock(message, config);
}

std::vector<ForgeTransferData> readTransfers(InputMessage& message)
{
    const uint8_t count = message.getU8();
    std::vector<ForgeTransferData> transfers;
    for (int i = 0; i < count; ++i) {
        ForgeTransferData transfer;
        transfer.donors = readItems(message, message.getU16());
        const uint16_t receivers = message.getU16();
        for (int j = 0; j < receivers; ++j) {
            // A receiver has no tier yet.
            ForgeItemInfo receiver;
            receiver.id = message.getU16();
            receiver.count = message.getU16();
            transfer.receivers.push_back(receiver);
        }
        transfers.push_back(std::move(transfer));
    }
    return transfers;
}

} // namespace

void ProtocolGame::parseForgeData(const std::shared_ptr<InputMessage>& message)
{
    ForgeConfigData config;
    const uint8_t classes = message->getU8();
    for (int i = 0; i < classes; ++i) {
        ForgeClassPrices prices;
        prices.classId = message->getU8();
        prices.tiers = readTierPrices(*message);
        config.classPrices.push_back(std::move(prices));
    }
    config.hasConvergence = feature(Mwk::GameForgeConvergence);
    if (feature(Mwk::GameForgeRules))
        readRules(*message, config);
    else
        message->skipReadBytes(kNarrowDustBlock + (fromVersion(kWideDustLimits) ? 2 : 0) +
                               (config.hasConvergence ? 2 : 0));
    callGame("forgeData", config);
}

void ProtocolGame::parseOpenForge(const std::shared_ptr<InputMessage>& message)
{
    ForgeOpenData open;
    const uint16_t fusionItems = message->getU16();
    for (int i = 0; i < fusionItems; ++i) {
        message->getU8();
        open.fusionItems.push_back(readItem(*message));
    }
    const uint16_t groups = message->getU16();
    for (int i = 0; i < groups; ++i)
        open.convergenceFusion.push_back(readItems(*message, message->getU8()));
    open.transfers = readTransfers(*message);
    open.convergenceTransfers = readTransfers(*message);
    open.dustLevel = fromVersion(kFixedDustRules) ? message->getU8() : message->getU16();
    callGame("onOpenForge", open);
}

void ProtocolGame::parseBrowseForgeHistory(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t currentPage = message->getU16();
    const uint16_t lastPage = message->getU16();
    const uint8_t count = message->getU8();
    std::vector<ForgeHistoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        ForgeHistoryEntry entry;
        entry.createdAt = message->getU32();
        entry.actionType = message->getU8();
        entry.description = message->getString();
        entry.bonus = message->getU8();
        entries.push_back(std::move(entry));
    }
    callGame("onBrowseForgeHistory", currentPage, lastPage, count, entries);
}

void ProtocolGame::parseCloseForgeWindow(const std::shared_ptr<InputMessage>&)
{
    callGame("onCloseForgeCloseWindows");
}

void ProtocolGame::parseForgeResult(const std::shared_ptr<InputMessage>& message)
{
    ForgeResultData result;
    result.actionType = message->getU8();
    result.convergence = message->getU8() == 1;
    result.success = message->getU8() == 1;
    result.leftItemId = message->getU16();
    result.leftTier = message->getU8();
    result.rightItemId = message->getU16();
    result.rightTier = message->getU8();
    if (result.actionType == kActionWithoutBonus) {
        message->getU8();
    } else {
        result.bonus = message->getU8();
        if (result.bonus == kCoreBonus) {
            result.coreCount = message->getU8();
        } else if (result.bonus >= kFirstItemBonus && result.bonus <= kLastItemBonus) {
            result.leftItemId = message->getU16();
            result.leftTier = message->getU8();
        }
    }
    callGame("forgeResultData", result);
}
