/*
 * Hands the state of the blessing dialog to scripts. The two small records go through pushRecord
 * with constant key lists, while the dialog sets its keys one at a time on a table it creates
 * itself. Each push leaves one table on the Lua stack.
 */
#pragma once

// The blessing dialog's records as Lua tables; include after framework/luaengine/luavaluecasts.h.

#include "client/game/blessrecords.h"
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luavaluecasts_containers.h"

#include <tuple>

namespace game_lua_detail {
// Inline, so that the source files including this header share one definition of the list.
inline constexpr auto kBlessDataFields =
    std::tuple{field("blessBitwise", &BlessData::blessBitwise), field("playerBlessCount", &BlessData::playerBlessCount),
               field("store", &BlessData::store)};
inline constexpr auto kBlessHistoryEntryFields = std::tuple{
    field("timestamp", &BlessHistoryEntry::timestamp), field("colorMessage", &BlessHistoryEntry::colorMessage),
    field("historyMessage", &BlessHistoryEntry::historyMessage)};
} // namespace game_lua_detail

inline int luavalue_push(const BlessData& bless)
{
    return game_lua_detail::pushRecord(bless, game_lua_detail::kBlessDataFields);
}

inline int luavalue_push(const BlessHistoryEntry& entry)
{
    return game_lua_detail::pushRecord(entry, game_lua_detail::kBlessHistoryEntryFields);
}

inline int luavalue_push(const BlessDialogData& dialog)
{
    using game_lua_detail::setRecordField;
    // Room for the twelve keys below. The number only sizes the table in advance; keep it in step
    // when a key is added.
    g_lua.createTable(0, 12);
    setRecordField("totalBless", dialog.totalBless);
    setRecordField("blesses", dialog.blesses);
    setRecordField("premium", dialog.premium);
    setRecordField("promotion", dialog.promotion);
    setRecordField("pvpMinXpLoss", dialog.pvpMinXpLoss);
    setRecordField("pvpMaxXpLoss", dialog.pvpMaxXpLoss);
    setRecordField("pveExpLoss", dialog.pveExpLoss);
    setRecordField("equipPvpLoss", dialog.equipPvpLoss);
    setRecordField("equipPveLoss", dialog.equipPveLoss);
    setRecordField("skull", dialog.skull);
    setRecordField("aol", dialog.aol);
    setRecordField("logs", dialog.logs);
    return 1;
}
