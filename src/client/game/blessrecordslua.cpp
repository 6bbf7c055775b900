/*
 * Publishes the blessing dialog to Lua as nested tables. Pushing a BlessDialogData walks its
 * tuple, and the entries of its two lists are converted by the overloads for BlessData and
 * BlessHistoryEntry.
 */
#include "client/game/blessrecords.h"
#include "client/game/luarecordfields.h"
#include "client/game/luavaluecasts_featurerecords.h"

#include <tuple>

namespace {
using game_lua_detail::field;
using game_lua_detail::pushRecord;

// blessBitwise goes out as the raw bit value, so a script has to compare or mask it and cannot use
// it as a list index.
constexpr auto kBlessFields = std::tuple{field("blessBitwise", &BlessData::blessBitwise),
                                         field("playerBlessCount", &BlessData::playerBlessCount),
                                         field("store", &BlessData::store)};
// The timestamp stays a number; formatting it as a date is up to the script.
constexpr auto kHistoryFields = std::tuple{field("timestamp", &BlessHistoryEntry::timestamp),
                                           field("colorMessage", &BlessHistoryEntry::colorMessage),
                                           field("historyMessage", &BlessHistoryEntry::historyMessage)};
// totalBless is a stored number of its own and is not computed from the length of blesses, so the
// two can differ.
constexpr auto kDialogFields = std::tuple{field("totalBless", &BlessDialogData::totalBless),
                                          field("blesses", &BlessDialogData::blesses),
                                          field("premium", &BlessDialogData::premium),
                                          field("promotion", &BlessDialogData::promotion),
                                          field("pvpMinXpLoss", &BlessDialogData::pvpMinXpLoss),
                                          field("pvpMaxXpLoss", &BlessDialogData::pvpMaxXpLoss),
                                          field("pveExpLoss", &BlessDialogData::pveExpLoss),
                                          field("equipPvpLoss", &BlessDialogData::equipPvpLoss),
                                          field("equipPveLoss", &BlessDialogData::equipPveLoss),
                                          field("skull", &BlessDialogData::skull),
                                          field("aol", &BlessDialogData::aol),
                                          field("logs", &BlessDialogData::logs)};
} // namespace

int luavalue_push(const BlessData& bless)
{
    return pushRecord(bless, kBlessFields);
}

int luavalue_push(const BlessHistoryEntry& entry)
{
    return pushRecord(entry, kHistoryFields);
}

// Empty blesses or logs need no special case here, since the tuple is the same for every dialog.
int luavalue_push(const BlessDialogData& dialog)
{
    return pushRecord(dialog, kDialogFields);
}
