/*
 * Describes each daily reward record once as a constant list of script keys and members, and lets
 * pushRecord build the table from it. The pushes nest: the whole reward holds lists of days and
 * bonuses, and a day holds lists of items and bundle parts, each element with a push of its own
 * here.
 */
#include "client/game/luavaluecasts_game.h"
#include "client/game/rewardrecords.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <tuple>

namespace {

using game_lua_detail::field;
using game_lua_detail::pushRecord;

constexpr auto kItemFields =
    std::tuple{field("itemId", &DailyRewardItem::itemId), field("name", &DailyRewardItem::name),
               field("weight", &DailyRewardItem::weight)};
constexpr auto kBundleFields =
    std::tuple{field("bundleType", &DailyRewardBundle::bundleType), field("itemId", &DailyRewardBundle::itemId),
               field("name", &DailyRewardBundle::name), field("count", &DailyRewardBundle::count)};
// Both lists get a key whichever one the day uses; redeemMode and itemsToSelect go along as plain
// numbers.
constexpr auto kDayFields = std::tuple{
    field("redeemMode", &DailyRewardDay::redeemMode), field("itemsToSelect", &DailyRewardDay::itemsToSelect),
    field("selectableItems", &DailyRewardDay::selectableItems), field("bundleItems", &DailyRewardDay::bundleItems)};
constexpr auto kBonusFields = std::tuple{field("name", &DailyRewardBonus::name), field("id", &DailyRewardBonus::id)};
// The day count is pushed as stored, not derived from the length of either reward list.
constexpr auto kRewardFields =
    std::tuple{field("days", &DailyRewardData::days), field("freeRewards", &DailyRewardData::freeRewards),
               field("premiumRewards", &DailyRewardData::premiumRewards), field("bonuses", &DailyRewardData::bonuses),
               field("maxUnlockableDragons", &DailyRewardData::maxUnlockableDragons)};

} // namespace

int luavalue_push(const DailyRewardItem& item)
{
    return pushRecord(item, kItemFields);
}

int luavalue_push(const DailyRewardBundle& bundle)
{
    return pushRecord(bundle, kBundleFields);
}

int luavalue_push(const DailyRewardDay& day)
{
    return pushRecord(day, kDayFields);
}

int luavalue_push(const DailyRewardBonus& bonus)
{
    return pushRecord(bonus, kBonusFields);
}

int luavalue_push(const DailyRewardData& reward)
{
    return pushRecord(reward, kRewardFields);
}
