#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The daily reward as the server offers it: for each day a free and a premium reward, and the bonuses of the
// reward streak. The parser fills these and scripts receive them as tables.

// An item the player may choose for a day's reward.
struct DailyRewardItem
{
    uint16_t itemId{0};
    std::string name;
    uint32_t weight{0};
};

// A part of a day's fixed bundle.
struct DailyRewardBundle
{
    uint8_t bundleType{0};
    uint16_t itemId{0};
    std::string name;
    uint8_t count{0};
};

struct DailyRewardDay
{
    uint8_t redeemMode{0};
    uint8_t itemsToSelect{0};
    std::vector<DailyRewardItem> selectableItems;
    std::vector<DailyRewardBundle> bundleItems;
};

struct DailyRewardBonus
{
    std::string name;
    uint8_t id{0};
};

struct DailyRewardData
{
    uint8_t days{0};
    std::vector<DailyRewardDay> freeRewards;
    std::vector<DailyRewardDay> premiumRewards;
    std::vector<DailyRewardBonus> bonuses;
    uint8_t maxUnlockableDragons{0};
};

// Each pushes one table and returns 1.
int luavalue_push(const DailyRewardItem& item);
int luavalue_push(const DailyRewardBundle& bundle);
int luavalue_push(const DailyRewardDay& day);
int luavalue_push(const DailyRewardBonus& bonus);
int luavalue_push(const DailyRewardData& reward);
