/*
 * Turns game records into Lua tables and reads some of them back. Records with plain members share
 * one key list between pushRecord and readRecord, so the two directions cannot drift apart.
 * Position and Outfit are written by hand, because their result depends on validity or on the
 * features g_game has at that moment. The casts return false for a value that is not a table,
 * before they touch the output, and leave the Lua stack as deep as they found it.
 */
#pragma once

// The game records' own conversions to and from Lua. Include after framework/luaengine/luavaluecasts.h; the
// templates there find these through the records' types.

#include "client/game-objects/light.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamerecords.h"
#include "client/game/luarecordfields.h"
#include "client/things/housetype.h"
#include "client/things/marketdata.h"
#include "client/things/racetype.h"
#include "framework/luaengine/luavaluecasts.h"

#include <string>
#include <tuple>

namespace game_lua_detail {
// Keys are set and read in this order, but scripts go by key, so reordering the list does not
// affect them.
inline constexpr auto kLightFields = std::tuple{field("color", &Light::color), field("intensity", &Light::intensity)};
// The push and the cast both walk this list, so a member added here travels both ways.
inline constexpr auto kMarketDataFields = std::tuple{field("category", &MarketData::category),
                                                     field("name", &MarketData::name),
                                                     field("requiredLevel", &MarketData::requiredLevel),
                                                     field("restrictVocation", &MarketData::restrictVocation),
                                                     field("showAs", &MarketData::showAs),
                                                     field("tradeAs", &MarketData::tradeAs)};
inline constexpr auto kNpcDataFields =
    std::tuple{field("name", &NPCData::name),
               field("location", &NPCData::location),
               field("salePrice", &NPCData::salePrice),
               field("buyPrice", &NPCData::buyPrice),
               field("currencyObjectTypeId", &NPCData::currencyObjectTypeId),
               field("currencyQuestFlagDisplayName", &NPCData::currencyQuestFlagDisplayName)};
inline constexpr auto kUnjustifiedPointsFields =
    std::tuple{field("killsDay", &UnjustifiedPoints::killsDay),
               field("killsDayRemaining", &UnjustifiedPoints::killsDayRemaining),
               field("killsWeek", &UnjustifiedPoints::killsWeek),
               field("killsWeekRemaining", &UnjustifiedPoints::killsWeekRemaining),
               field("killsMonth", &UnjustifiedPoints::killsMonth),
               field("killsMonthRemaining", &UnjustifiedPoints::killsMonthRemaining),
               field("skullTime", &UnjustifiedPoints::skullTime)};
inline constexpr auto kWheelGemFields = std::tuple{field("gemID", &WheelGem::gemID),
                                                   field("locked", &WheelGem::locked),
                                                   field("gemDomain", &WheelGem::gemDomain),
                                                   field("gemType", &WheelGem::gemType),
                                                   field("lesserBonus", &WheelGem::lesserBonus),
                                                   field("regularBonus", &WheelGem::regularBonus),
                                                   field("supremeBonus", &WheelGem::supremeBonus)};
} // namespace game_lua_detail

// {x, y, z}, or nil for the invalid position.
inline int luavalue_push(const Position& position)
{
    // Storing nil under a key leaves the key unset, so a record with an invalid position has no
    // such key. The cast refuses nil, so an invalid position does not survive a round trip.
    if (!position.isValid()) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.createTable(0, 3);
    // The number sits above the table, hence -2 for the table in setField, which pops the number
    // again.
    g_lua.pushInteger(position.x);
    g_lua.setField("x", -2);
    g_lua.pushInteger(position.y);
    g_lua.setField("y", -2);
    g_lua.pushInteger(position.z);
    g_lua.setField("z", -2);
    return 1;
}

// Only a table reads as a position; nil fails like any other value.
inline bool luavalue_cast(int index, Position& out)
{
    if (!g_lua.isTable(index)) return false;
    // Each get is paired with a pop, so the stack is level again before the next key and a
    // negative index still names the same table.
    g_lua.getField("x", index);
    out.x = static_cast<int32_t>(g_lua.popInteger());
    g_lua.getField("y", index);
    out.y = static_cast<int32_t>(g_lua.popInteger());
    g_lua.getField("z", index);
    // Only the low eight bits survive: a z of 263 is stored as 7. A missing coordinate reads as 0,
    // so {x = 5} gives (5, 0, 0).
    out.z = static_cast<uint8_t>(g_lua.popInteger());
    return true;
}

inline int luavalue_push(const Light& light)
{
    return game_lua_detail::pushRecord(light, game_lua_detail::kLightFields);
}

// Only a table reads as a light; nil fails.
inline bool luavalue_cast(int index, Light& out)
{
    // A table that lacks one of the keys overwrites that member with 0 instead of keeping what the
    // output held.
    return game_lua_detail::readRecord(index, out, game_lua_detail::kLightFields);
}

inline int luavalue_push(const MarketData& market)
{
    return game_lua_detail::pushRecord(market, game_lua_detail::kMarketDataFields);
}

inline bool luavalue_cast(int index, MarketData& out)
{
    return game_lua_detail::readRecord(index, out, game_lua_detail::kMarketDataFields);
}

inline int luavalue_push(const NPCData& npc)
{
    return game_lua_detail::pushRecord(npc, game_lua_detail::kNpcDataFields);
}

// One entry of an NPC list; the list's reader skips entries that are not tables.
inline bool luavalue_cast(int index, NPCData& out)
{
    return game_lua_detail::readRecord(index, out, game_lua_detail::kNpcDataFields);
}

inline int luavalue_push(const UnjustifiedPoints& points)
{
    return game_lua_detail::pushRecord(points, game_lua_detail::kUnjustifiedPointsFields);
}

inline bool luavalue_cast(int index, UnjustifiedPoints& out)
{
    return game_lua_detail::readRecord(index, out, game_lua_detail::kUnjustifiedPointsFields);
}

// {name, status, description, icon id, notify at login, groups}, as scripts index it.
inline int luavalue_push(const VipEntry& vip)
{
    // The tie holds references, so building it copies no strings or groups. Scripts find the
    // values by position, which makes this order part of their interface: a value inserted in the
    // middle would shift the ones after it.
    return luavalue_push(std::tie(vip.name, vip.status, vip.description, vip.iconId, vip.notifyAtLogin, vip.groups));
}

inline int luavalue_push(const WheelGem& gem)
{
    return game_lua_detail::pushRecord(gem, game_lua_detail::kWheelGemFields);
}

inline bool luavalue_cast(int index, WheelGem& out)
{
    return game_lua_detail::readRecord(index, out, game_lua_detail::kWheelGemFields);
}

inline int luavalue_push(const NpcChatButton& button)
{
    using game_lua_detail::setRecordField;
    // setRecordField pushes a value and stores it at once, so this table is back on top of the
    // stack before the next key.
    g_lua.createTable(0, 2);
    setRecordField("id", button.id);
    setRecordField("text", button.text);
    return 1;
}

inline int luavalue_push(const NpcChatWindowData& window)
{
    using game_lua_detail::setRecordField;
    g_lua.createTable(0, 2);
    setRecordField("npcIds", window.npcIds);
    setRecordField("buttons", window.buttons);
    return 1;
}

namespace game_lua_detail {
// The outfit keys that only some protocols carry.
constexpr auto kOutfitMounts = static_cast<Mwk::GameFeature>(12);
// Gates the addons key in both directions. Push and read must test the same feature, or a key
// would be written and then ignored.
constexpr auto kOutfitAddons = static_cast<Mwk::GameFeature>(44);
// One feature covers four keys: wings, effects, auras and shaders.
constexpr auto kOutfitWingsAndAuras = static_cast<Mwk::GameFeature>(118);
constexpr auto kOutfitFamiliars = static_cast<Mwk::GameFeature>(123);

// The integer under the key of the table at the index; nil reads as 0.
inline int integerField(const char* key, int index)
{
    g_lua.getField(key, index);
    return g_lua.popInteger();
}
} // namespace game_lua_detail

// The keys of the features that the game speaks at the moment of the push; the category and the colours are
// not part of the script's view.
inline int luavalue_push(const Outfit& outfit)
{
    using namespace game_lua_detail;
    // Thirteen is the count with all these features on. With none of them six keys remain: type,
    // auxType, head, body, legs and feet.
    g_lua.createTable(0, 13);
    setRecordField("type", outfit.getId());
    setRecordField("auxType", outfit.getAuxId());
    // With the feature off the key stays unset, so a script reads nil and can tell that from an
    // addons value of 0.
    if (g_game.getFeature(kOutfitAddons)) setRecordField("addons", outfit.getAddons());
    setRecordField("head", outfit.getHead());
    setRecordField("body", outfit.getBody());
    setRecordField("legs", outfit.getLegs());
    setRecordField("feet", outfit.getFeet());
    if (g_game.getFeature(kOutfitMounts)) setRecordField("mount", outfit.getMount());
    if (g_game.getFeature(kOutfitFamiliars)) setRecordField("familiar", outfit.getFamiliar());
    if (g_game.getFeature(kOutfitWingsAndAuras)) {
        setRecordField("wings", outfit.getWings());
        setRecordField("effects", outfit.getEffect());
        setRecordField("auras", outfit.getAura());
        setRecordField("shaders", outfit.getShader());
    }
    return 1;
}

// Reads the keys that the push writes under the same features; the colours follow the indexes, and what the
// features leave out keeps its value.
inline bool luavalue_cast(int index, Outfit& out)
{
    using namespace game_lua_detail;
    // Tested before the first setter, so a failed cast leaves the outfit as it was.
    if (!g_lua.isTable(index)) return false;
    // A key that the table lacks still reaches its setter, as 0: {type = 128} also sets head,
    // body, legs and feet to 0.
    out.setId(static_cast<uint16_t>(integerField("type", index)));
    out.setAuxId(static_cast<uint16_t>(integerField("auxType", index)));
    // The features are tested again at the time of the read. If this one came on after the table
    // was pushed, the key is missing and the addons are set to 0.
    if (g_game.getFeature(kOutfitAddons)) out.setAddons(static_cast<uint8_t>(integerField("addons", index)));
    // Cut to eight bits before the setter sees it: 300 becomes 44.
    out.setHead(static_cast<uint8_t>(integerField("head", index)));
    out.setBody(static_cast<uint8_t>(integerField("body", index)));
    out.setLegs(static_cast<uint8_t>(integerField("legs", index)));
    out.setFeet(static_cast<uint8_t>(integerField("feet", index)));
    if (g_game.getFeature(kOutfitMounts)) out.setMount(static_cast<uint16_t>(integerField("mount", index)));
    if (g_game.getFeature(kOutfitFamiliars)) out.setFamiliar(static_cast<uint16_t>(integerField("familiar", index)));
    if (g_game.getFeature(kOutfitWingsAndAuras)) {
        out.setWings(static_cast<uint16_t>(integerField("wings", index)));
        out.setEffect(static_cast<uint16_t>(integerField("effects", index)));
        out.setAura(static_cast<uint16_t>(integerField("auras", index)));
        g_lua.getField("shaders", index);
        // Both branches take exactly one value off the stack. A nil is popped by hand and gives an
        // empty name; other values go through popString.
        out.setShader(g_lua.isNil(-1) ? (g_lua.pop(), std::string()) : g_lua.popString());
    }
    return true;
}

// Goes one way: this header has a push for RaceType but no cast, and the same holds for HouseType
// below.
inline int luavalue_push(const RaceType& race)
{
    using game_lua_detail::setRecordField;
    g_lua.createTable(0, 4);
    setRecordField("raceId", race.raceId);
    setRecordField("name", race.name);
    setRecordField("outfit", race.outfit);
    setRecordField("boss", race.boss);
    return 1;
}

inline int luavalue_push(const HouseType& house)
{
    using game_lua_detail::setRecordField;
    // A size hint for the ten keys below, not a limit, since a Lua table grows when more are set.
    g_lua.createTable(0, 10);
    setRecordField("id", house.id);
    setRecordField("name", house.name);
    setRecordField("description", house.description);
    setRecordField("rent", house.rent);
    setRecordField("beds", house.beds);
    setRecordField("sqm", house.sqm);
    setRecordField("gh", house.gh);
    setRecordField("shop", house.shop);
    setRecordField("city", house.city);
    setRecordField("position", house.position);
    return 1;
}
