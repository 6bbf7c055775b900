#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the server tells of the forge, where items change tier: its prices and rules, the items it can work on,
// the result of an action and pages of its history. The parsers fill these and scripts receive them as tables.

struct ForgeTierPrice
{
    uint8_t tier{0};
    uint64_t price{0};
};

// The prices of each tier for one class of items.
struct ForgeClassPrices
{
    uint8_t classId{0};
    std::vector<ForgeTierPrice> tiers;
};

struct ForgeFusionGrade
{
    uint8_t tier{0};
    uint8_t exaltedCores{0};
};

struct ForgeConfigData
{
    std::vector<ForgeClassPrices> classPrices;
    std::vector<ForgeFusionGrade> fusionGrades;
    std::vector<ForgeTierPrice> convergenceFusionPrices;
    std::vector<ForgeTierPrice> convergenceTransferPrices;
    uint8_t dustPercent{0};
    uint8_t dustToSliver{0};
    uint8_t sliverToCore{0};
    uint8_t dustPercentUpgrade{0};
    uint16_t maxDustLevel{0};
    uint16_t maxDustCap{0};
    uint8_t normalDustFusion{0};
    uint8_t convergenceDustFusion{0};
    uint8_t normalDustTransfer{0};
    uint8_t convergenceDustTransfer{0};
    uint8_t fusionChanceBase{0};
    uint8_t fusionChanceImproved{0};
    uint8_t fusionReduceTierLoss{0};
    // Whether the game spoke of convergence when the rules arrived; without it the convergence dust stays out.
    bool hasConvergence{false};
};

struct ForgeItemInfo
{
    uint16_t id{0};
    uint8_t tier{0};
    uint16_t count{0};
};

// Items a transfer takes its tier from and items it can give it to.
struct ForgeTransferData
{
    std::vector<ForgeItemInfo> donors;
    std::vector<ForgeItemInfo> receivers;
};

// The items the forge can work on when it opens.
struct ForgeOpenData
{
    std::vector<ForgeItemInfo> fusionItems;
    std::vector<std::vector<ForgeItemInfo>> convergenceFusion;
    std::vector<ForgeTransferData> transfers;
    std::vector<ForgeTransferData> convergenceTransfers;
    uint16_t dustLevel{0};
};

struct ForgeResultData
{
    uint8_t actionType{0};
    bool convergence{false};
    bool success{false};
    uint16_t leftItemId{0};
    uint8_t leftTier{0};
    uint16_t rightItemId{0};
    uint8_t rightTier{0};
    uint8_t bonus{0};
    uint8_t coreCount{0};
};

struct ForgeHistoryEntry
{
    uint32_t createdAt{0};
    uint8_t actionType{0};
    std::string description;
    uint8_t bonus{0};
};

// Each pushes one table and returns 1.
int luavalue_push(const ForgeTierPrice& price);
int luavalue_push(const ForgeClassPrices& prices);
int luavalue_push(const ForgeFusionGrade& grade);
int luavalue_push(const ForgeConfigData& config);
int luavalue_push(const ForgeItemInfo& item);
int luavalue_push(const ForgeTransferData& transfer);
int luavalue_push(const ForgeOpenData& open);
int luavalue_push(const ForgeResultData& result);
int luavalue_push(const ForgeHistoryEntry& entry);
