#pragma once

// The game records' own conversions to and from Lua. Include after framework/luaengine/luavaluecasts.h; the
// templates there find these through the records' types.

#include "client/game-objects/light.h"
#include "client/game-objects/outfit.h"
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamerecords.h"
#include "client/things/housetype.h"
#include "client/things/marketdata.h"
#include "client/things/racetype.h"
#include "framework/luaengine/luavaluecasts.h"

namespace game_lua_detail {
// Pushes the value and stores it under the key of the table below it.
template <typename T> void setRecordField(const char* key, const T& value)
{
    luavalue_push(value);
    g_lua.setField(key, -2);
}

// The integer under the key of the table at the index, with the low bits the field keeps; a value that is no
// number (nil, a table, ...) reads as 0.
template <typename T> void readRecordField(const char* key, int index, T& field)
{
    g_lua.getField(key, index);
    if constexpr (std::is_same_v<T, std::string>)
        field = g_lua.popString();
    else
        field = static_cast<T>(g_lua.popInteger());
}
} // namespace game_lua_detail

// {x, y, z}, or nil for the invalid position.
inline int luavalue_push(const Position& position)
{
    if (!position.isValid()) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.createTable(0, 3);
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
    g_lua.getField("x", index);
    out.x = static_cast<int32_t>(g_lua.popInteger());
    g_lua.getField("y", index);
    out.y = static_cast<int32_t>(g_lua.popInteger());
    g_lua.getField("z", index);
    out.z = static_cast<uint8_t>(g_lua.popInteger());
    return true;
}

inline int luavalue_push(const Light& light)
{
    g_lua.createTable(0, 2);
    g_lua.pushInteger(light.color);
    g_lua.setField("color", -2);
    g_lua.pushInteger(light.intensity);
    g_lua.setField("intensity", -2);
    return 1;
}

// Only a table reads as a light; nil fails.
inline bool luavalue_cast(int index, Light& out)
{
    if (!g_lua.isTable(index)) return false;
    g_lua.getField("color", index);
    out.color = static_cast<uint8_t>(g_lua.popInteger());
    g_lua.getField("intensity", index);
    out.intensity = static_cast<uint8_t>(g_lua.popInteger());
    return true;
}

inline int luavalue_push(const MarketData& market)
{
    using game_lua_detail::setRecordField;
    g_lua.createTable(0, 6);
    setRecordField("category", market.category);
    setRecordField("name", market.name);
    setRecordField("requiredLevel", market.requiredLevel);
    setRecordField("restrictVocation", market.restrictVocation);
    setRecordField("showAs", market.showAs);
    setRecordField("tradeAs", market.tradeAs);
    return 1;
}

inline bool luavalue_cast(int index, MarketData& out)
{
    using game_lua_detail::readRecordField;
    if (!g_lua.isTable(index)) return false;
    readRecordField("category", index, out.category);
    readRecordField("name", index, out.name);
    readRecordField("requiredLevel", index, out.requiredLevel);
    readRecordField("restrictVocation", index, out.restrictVocation);
    readRecordField("showAs", index, out.showAs);
    readRecordField("tradeAs", index, out.tradeAs);
    return true;
}

inline int luavalue_push(const NPCData& npc)
{
    using game_lua_detail::setRecordField;
    g_lua.createTable(0, 6);
    setRecordField("name", npc.name);
    setRecordField("location", npc.location);
    setRecordField("salePrice", npc.salePrice);
    setRecordField("buyPrice", npc.buyPrice);
    setRecordField("currencyObjectTypeId", npc.currencyObjectTypeId);
    setRecordField("currencyQuestFlagDisplayName", npc.currencyQuestFlagDisplayName);
    return 1;
}

// One entry of an NPC list; the list's reader skips entries that are not tables.
inline bool luavalue_cast(int index, NPCData& out)
{
    using game_lua_detail::readRecordField;
    if (!g_lua.isTable(index)) return false;
    readRecordField("name", index, out.name);
    readRecordField("location", index, out.location);
    readRecordField("salePrice", index, out.salePrice);
    readRecordField("buyPrice", index, out.buyPrice);
    readRecordField("currencyObjectTypeId", index, out.currencyObjectTypeId);
    readRecordField("currencyQuestFlagDisplayName", index, out.currencyQuestFlagDisplayName);
    return true;
}

inline int luavalue_push(const UnjustifiedPoints& points)
{
    using game_lua_detail::setRecordField;
    g_lua.createTable(0, 7);
    setRecordField("killsDay", points.killsDay);
    setRecordField("killsDayRemaining", points.killsDayRemaining);
    setRecordField("killsWeek", points.killsWeek);
    setRecordField("killsWeekRemaining", points.killsWeekRemaining);
    setRecordField("killsMonth", points.killsMonth);
    setRecordField("killsMonthRemaining", points.killsMonthRemaining);
    setRecordField("skullTime", points.skullTime);
    return 1;
}

inline bool luavalue_cast(int index, UnjustifiedPoints& out)
{
    using game_lua_detail::readRecordField;
    if (!g_lua.isTable(index)) return false;
    readRecordField("killsDay", index, out.killsDay);
    readRecordField("killsDayRemaining", index, out.killsDayRemaining);
    readRecordField("killsWeek", index, out.killsWeek);
    readRecordField("killsWeekRemaining", index, out.killsWeekRemaining);
    readRecordField("killsMonth", index, out.killsMonth);
    readRecordField("killsMonthRemaining", index, out.killsMonthRemaining);
    readRecordField("skullTime", index, out.skullTime);
    return true;
}

inline int luavalue_push(const WheelGem& gem)
{
    using game_lua_detail::setRecordField;
    g_lua.createTable(0, 7);
    setRecordField("gemID", gem.gemID);
    setRecordField("locked", gem.locked);
    setRecordField("gemDomain", gem.gemDomain);
    setRecordField("gemType", gem.gemType);
    setRecordField("lesserBonus", gem.lesserBonus);
    setRecordField("regularBonus", gem.regularBonus);
    setRecordField("supremeBonus", gem.supremeBonus);
    return 1;
}

inline bool luavalue_cast(int index, WheelGem& out)
{
    using game_lua_detail::readRecordField;
    if (!g_lua.isTable(index)) return false;
    readRecordField("gemID", index, out.gemID);
    readRecordField("locked", index, out.locked);
    readRecordField("gemDomain", index, out.gemDomain);
    readRecordField("gemType", index, out.gemType);
    readRecordField("lesserBonus", index, out.lesserBonus);
    readRecordField("regularBonus", index, out.regularBonus);
    readRecordField("supremeBonus", index, out.supremeBonus);
    return true;
}

inline int luavalue_push(const NpcChatButton& button)
{
    using game_lua_detail::setRecordField;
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
constexpr auto kOutfitAddons = static_cast<Mwk::GameFeature>(44);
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
    g_lua.createTable(0, 13);
    setRecordField("type", outfit.getId());
    setRecordField("auxType", outfit.getAuxId());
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
    if (!g_lua.isTable(index)) return false;
    out.setId(static_cast<uint16_t>(integerField("type", index)));
    out.setAuxId(static_cast<uint16_t>(integerField("auxType", index)));
    if (g_game.getFeature(kOutfitAddons)) out.setAddons(static_cast<uint8_t>(integerField("addons", index)));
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
        out.setShader(g_lua.isNil(-1) ? (g_lua.pop(), std::string()) : g_lua.popString());
    }
    return true;
}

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
