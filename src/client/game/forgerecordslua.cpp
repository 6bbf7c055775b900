/*
 * Turns the forge records into Lua tables for the scripts. Small records are described by constant
 * lists that pair a Lua key with a member pointer, and their push functions hand the record and
 * its list to one shared helper. The configuration is written key by key instead, because two of
 * its keys depend on a flag. Records nest, so pushing an outer one also relies on the overloads
 * for the records inside its vectors.
 */
#include "client/game/forgerecords.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <tuple>

namespace {

using game_lua_detail::field;
using game_lua_detail::pushRecord;
using game_lua_detail::setRecordField;

// The quoted names are what scripts index by, so a renamed key makes an old script read nil
// without an error. A member added to the struct stays invisible to Lua until it is listed here.
constexpr auto kTierPriceFields =
    std::tuple{field("tier", &ForgeTierPrice::tier), field("price", &ForgeTierPrice::price)};
// The tiers are a vector of ForgeTierPrice, so this list needs both the container casts and the
// price overload.
constexpr auto kClassPricesFields =
    std::tuple{field("classId", &ForgeClassPrices::classId), field("tiers", &ForgeClassPrices::tiers)};
constexpr auto kFusionGradeFields =
    std::tuple{field("tier", &ForgeFusionGrade::tier), field("exaltedCores", &ForgeFusionGrade::exaltedCores)};
constexpr auto kItemInfoFields = std::tuple{field("id", &ForgeItemInfo::id), field("tier", &ForgeItemInfo::tier),
                                            field("count", &ForgeItemInfo::count)};
constexpr auto kTransferFields =
    std::tuple{field("donors", &ForgeTransferData::donors), field("receivers", &ForgeTransferData::receivers)};
// Here convergenceFusion is a vector of vectors: scripts index the group first, then the item in
// it, while fusionItems takes a single index.
constexpr auto kOpenFields = std::tuple{
    field("fusionItems", &ForgeOpenData::fusionItems), field("convergenceFusion", &ForgeOpenData::convergenceFusion),
    field("transfers", &ForgeOpenData::transfers), field("convergenceTransfers", &ForgeOpenData::convergenceTransfers),
    field("dustLevel", &ForgeOpenData::dustLevel)};
constexpr auto kResultFields =
    std::tuple{field("actionType", &ForgeResultData::actionType), field("convergence", &ForgeResultData::convergence),
               field("success", &ForgeResultData::success),       field("leftItemId", &ForgeResultData::leftItemId),
               field("leftTier", &ForgeResultData::leftTier),     field("rightItemId", &ForgeResultData::rightItemId),
               field("rightTier", &ForgeResultData::rightTier),   field("bonus", &ForgeResultData::bonus),
               field("coreCount", &ForgeResultData::coreCount)};
constexpr auto kHistoryFields =
    std::tuple{field("createdAt", &ForgeHistoryEntry::createdAt), field("actionType", &ForgeHistoryEntry::actionType),
               field("description", &ForgeHistoryEntry::description), field("bonus", &ForgeHistoryEntry::bonus)};

} // namespace

int luavalue_push(const ForgeTierPrice& price)
{
    return pushRecord(price, kTierPriceFields);
}

int luavalue_push(const ForgeClassPrices& prices)
{
    return pushRecord(prices, kClassPricesFields);
}

int luavalue_push(const ForgeFusionGrade& grade)
{
    return pushRecord(grade, kFusionGradeFields);
}

int luavalue_push(const ForgeConfigData& config)
{
    // Room for 18 named fields and no array part, matching the 18 keys set below; without
    // convergence 16 are set. Keep the number in step when adding a key.
    g_lua.createTable(0, 18);
    setRecordField("classPrices", config.classPrices);
    setRecordField("fusionGrades", config.fusionGrades);
    setRecordField("convergenceFusionPrices", config.convergenceFusionPrices);
    setRecordField("convergenceTransferPrices", config.convergenceTransferPrices);
    setRecordField("dustPercent", config.dustPercent);
    setRecordField("dustToSliver", config.dustToSliver);
    setRecordField("sliverToCore", config.sliverToCore);
    setRecordField("dustPercentUpgrade", config.dustPercentUpgrade);
    setRecordField("maxDustLevel", config.maxDustLevel);
    setRecordField("maxDustCap", config.maxDustCap);
    setRecordField("normalDustFusion", config.normalDustFusion);
    // Left out, the key reads as nil in Lua, which a script can tell from a real cost of 0.
    if (config.hasConvergence) setRecordField("convergenceDustFusion", config.convergenceDustFusion);
    setRecordField("normalDustTransfer", config.normalDustTransfer);
    if (config.hasConvergence) setRecordField("convergenceDustTransfer", config.convergenceDustTransfer);
    setRecordField("fusionChanceBase", config.fusionChanceBase);
    setRecordField("fusionChanceImproved", config.fusionChanceImproved);
    setRecordField("fusionReduceTierLoss", config.fusionReduceTierLoss);
    // Set in both cases, so scripts can test it before using the two optional dust keys.
    setRecordField("hasConvergence", config.hasConvergence);
    return 1;
}

int luavalue_push(const ForgeItemInfo& item)
{
    return pushRecord(item, kItemInfoFields);
}

int luavalue_push(const ForgeTransferData& transfer)
{
    return pushRecord(transfer, kTransferFields);
}

int luavalue_push(const ForgeOpenData& open)
{
    return pushRecord(open, kOpenFields);
}

int luavalue_push(const ForgeResultData& result)
{
    return pushRecord(result, kResultFields);
}

int luavalue_push(const ForgeHistoryEntry& entry)
{
    return pushRecord(entry, kHistoryFields);
}
