/*
 * Turns the party analyzer's two records into script tables: each push hands the record and its
 * constant list of keys and members to the shared pushRecord.
 */
#include "client/game/luavaluecasts_game.h"
#include "client/game/partyrecords.h"

#include <tuple>

namespace {

using game_lua_detail::field;
using game_lua_detail::pushRecord;

// The strings are the keys scripts read, so changing one changes the script API even if the member
// stays.
constexpr auto kMemberDataFields =
    std::tuple{field("memberID", &PartyMemberData::memberID), field("highlight", &PartyMemberData::highlight),
               field("loot", &PartyMemberData::loot),         field("supply", &PartyMemberData::supply),
               field("damage", &PartyMemberData::damage),     field("healing", &PartyMemberData::healing)};
constexpr auto kMemberNameFields =
    std::tuple{field("memberID", &PartyMemberName::memberID), field("memberName", &PartyMemberName::memberName)};

} // namespace

int luavalue_push(const PartyMemberData& member)
{
    return pushRecord(member, kMemberDataFields);
}

int luavalue_push(const PartyMemberName& member)
{
    return pushRecord(member, kMemberNameFields);
}
