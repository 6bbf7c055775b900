// A full offence-statistics page of the cyclopedia (client version 1521, five entries in every list), parsed
// through the dispatcher and pushed to its Lua handler, against a hand loop that reads the same fields out of
// the bytes and builds the same table with the raw Lua C API before calling the same handler. The "vs_raw_lua"
// counter is the work's time over its anchor's; "page_us" the work's time in microseconds.
#include "benchmessage.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/luaengine/luainterface.h"
#include "luastate.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Also written as the one-byte count of the ByteDoubles and SkillDoubles lists, so it has to stay
// at 255 or below.
constexpr int kListEntries = 5;

// The page's fields in wire order at 1521, each by its kind.
enum class Kind
{
    // Five bytes on the wire: one for the precision, then a biased uint32 that takeDouble turns
    // back into a number.
    Double,
    U8,
    U16,
    // Seven uint16 values back to back with no count before them, 14 bytes in all; they become one
    // Lua array.
    U16Run7,
    // uint8 count, then (uint8, double).
    ByteDoubles,
    // uint16 count, then (string, double).
    NamedDoubles,
    // uint8 count, then (uint8, double, double).
    SkillDoubles,
};

// One row drives both sides of the hand-made data: pageFrame writes bytes by its kind, and
// buildRawPage reads them back by the same kind and stores them under its keys.
struct Field
{
    const char* key;
    Kind kind;
    // The keys of a list entry's fields.
    const char* first = nullptr;
    const char* second = nullptr;
    // Stays null for entries of two fields. buildRawPage tests it both to size the entry's table
    // and to decide whether a second double follows, so SkillDoubles rows must set it.
    const char* third = nullptr;
};

// The order is the wire order. pageFrame and buildRawPage both walk this list and would agree with
// each other even if it were wrong; only the client's own parser, which does not use it, depends
// on the order being right.
const std::vector<Field> kPage = {
    {"critChanceTotal", Kind::Double}, {"critChanceEquipament", Kind::Double}, {"critChanceFlat", Kind::Double},
    {"critChanceImbuement", Kind::Double}, {"critChanceWheel", Kind::Double}, {"critChanceConcoction", Kind::Double},
    {"critDamageTotal", Kind::Double}, {"critDamageEquipament", Kind::Double}, {"critDamageFlat", Kind::Double},
    {"critDamageImbuement", Kind::Double}, {"critDamageWheel", Kind::Double}, {"critDamageConcoction", Kind::Double},
    {"lifeLeechTotal", Kind::Double}, {"lifeLeechEquipament", Kind::Double}, {"lifeLeechImbuement", Kind::Double},
    {"lifeLeechWheel", Kind::Double}, {"lifeLeechEventBonus", Kind::Double}, {"manaLeechTotal", Kind::Double},
    {"manaLeechEquipament", Kind::Double}, {"manaLeechImbuement", Kind::Double}, {"manaLeechWheel", Kind::Double},
    {"manaLeechEventBonus", Kind::Double}, {"onslaught", Kind::Double}, {"onslaughtBase", Kind::Double},
    {"onslaughtBonus", Kind::Double}, {"onslaughtEventBonus", Kind::Double}, {"cleavePercent", Kind::Double},
    {"perfectShotDamage", Kind::U16Run7}, {"flatDamage", Kind::U16}, {"flatDamageBase", Kind::U16},
    {"flatDamageWheel", Kind::U16}, {"weaponAttack", Kind::U16}, {"weaponFlatModifier", Kind::U16},
    {"weaponDamage", Kind::U16}, {"weaponSkillType", Kind::U8}, {"weaponSkillLevel", Kind::U16},
    {"weaponSkillModifier", Kind::U16}, {"weaponElement", Kind::U8}, {"weaponElementDamage", Kind::Double},
    {"weaponElementType", Kind::U8}, {"weaponAccuracy", Kind::ByteDoubles, "range", "chance"},
    {"damagePowerfulFoes", Kind::Double}, {"damageSpecificTargets", Kind::NamedDoubles, "name", "value"},
    {"damageElements", Kind::ByteDoubles, "element", "value"}, {"offensiveRuneDamage", Kind::Double},
    {"autoAttackDamage", Kind::Double}, {"critDamageElements", Kind::ByteDoubles, "element", "value"},
    {"critDamageOffensiveRunes", Kind::Double}, {"critDamageAutoAttack", Kind::Double}, {"lifeGainHit", Kind::U16},
    {"manaGainHit", Kind::U16}, {"lifeGainKill", Kind::U16}, {"manaGainKill", Kind::U16},
    {"extraDamageSkills", Kind::SkillDoubles, "skillId", "valueA", "valueB"},
    {"extraDamageSpells", Kind::SkillDoubles, "skillId", "valueA", "valueB"},
    {"extraHealingSpells", Kind::SkillDoubles, "skillId", "valueA", "valueB"}, {"damageHighHp", Kind::Double},
    {"damageLowHp", Kind::Double}, {"armorPenetration", Kind::Double},
    {"elementalPierce", Kind::ByteDoubles, "element", "value"},
};

std::string pageFrame()
{
    using namespace wire;
    std::string frame = u8(0xDA) + u8(13) + u8(0);
    // Counts up by one for each value written, so neighbouring fields carry different numbers. The
    // three U8 fields get 41, 44 and 46, well within a byte.
    int value = 0;
    for (const Field& field : kPage) {
        switch (field.kind) {
        case Kind::Double: frame += dbl(2, ++value * 25); break;
        case Kind::U8: frame += u8(static_cast<uint8_t>(++value)); break;
        case Kind::U16: frame += u16(static_cast<uint16_t>(++value)); break;
        case Kind::U16Run7:
            for (int i = 0; i < 7; ++i) frame += u16(static_cast<uint16_t>(++value));
            break;
        case Kind::ByteDoubles:
            frame += u8(kListEntries);
            for (int i = 0; i < kListEntries; ++i) frame += u8(static_cast<uint8_t>(i)) + dbl(1, ++value);
            break;
        case Kind::NamedDoubles:
            frame += u16(kListEntries);
            for (int i = 0; i < kListEntries; ++i) {
                std::string name = "target ";
                name += std::to_string(i);
                frame += str(name) + dbl(1, ++value);
            }
            break;
        case Kind::SkillDoubles:
            frame += u8(kListEntries);
            for (int i = 0; i < kListEntries; ++i) {
                // Taken in a statement of its own because two increments of value inside one
                // expression would have no defined order; valueA must get the lower number.
                const int valueA = ++value;
                frame += u8(static_cast<uint8_t>(i)) + dbl(1, valueA) + dbl(1, ++value);
            }
            break;
        }
    }
    return frame;
}

// The page's bytes read in place, as the anchor's hand loop reads them.
struct Bytes
{
    // Points into the caller's frame without owning it, so that string must outlive the reader and
    // stay unchanged.
    const char* at;
    template <typename T> T take()
    {
        T value;
        // Fields are packed without padding, so a value may start at any address; copying avoids a
        // misaligned read.
        std::memcpy(&value, at, sizeof(value));
        at += sizeof(value);
        return value;
    }
    double takeDouble()
    {
        const auto precision = take<uint8_t>();
        // The stored number is biased by 2147483647. The unsigned subtraction wraps for smaller
        // stored values and the cast makes them negative: 2147483646 gives -1.
        const auto raw = static_cast<int32_t>(take<uint32_t>() - 2147483647U);
        // With precision 2 and a stored 2147483672, raw is 25 and the result 0.25.
        return raw / std::pow(10.0, precision);
    }
    void pushString(lua_State* L)
    {
        const auto length = take<uint16_t>();
        // Lua copies the bytes and takes an explicit length, so the name needs no terminator in
        // the frame.
        lua_pushlstring(L, at, length);
        at += length;
    }
};

// Leaves exactly one new table on top of the stack, ready to be the handler's argument, and moves
// the reader past the page.
void buildRawPage(lua_State* L, Bytes& in)
{
    // Sized for all the keys up front, so the table does not rehash as it fills.
    lua_createtable(L, 0, static_cast<int>(kPage.size()));
    for (const Field& field : kPage) {
        switch (field.kind) {
        case Kind::Double: lua_pushnumber(L, in.takeDouble()); break;
        case Kind::U8: lua_pushinteger(L, in.take<uint8_t>()); break;
        case Kind::U16: lua_pushinteger(L, in.take<uint16_t>()); break;
        case Kind::U16Run7:
            lua_createtable(L, 7, 0);
            for (int i = 1; i <= 7; ++i) {
                lua_pushinteger(L, in.take<uint16_t>());
                lua_rawseti(L, -2, i);
            }
            break;
        case Kind::ByteDoubles:
        case Kind::NamedDoubles:
        case Kind::SkillDoubles: {
            // The width of the count depends on the kind: two bytes before named entries, one
            // before the others. Reading the wrong width would shift every later field.
            const int count = field.kind == Kind::NamedDoubles ? in.take<uint16_t>() : in.take<uint8_t>();
            lua_createtable(L, count, 0);
            for (int i = 1; i <= count; ++i) {
                lua_createtable(L, 0, field.third ? 3 : 2);
                if (field.kind == Kind::NamedDoubles)
                    in.pushString(L);
                else
                    lua_pushinteger(L, in.take<uint8_t>());
                lua_setfield(L, -2, field.first);
                lua_pushnumber(L, in.takeDouble());
                lua_setfield(L, -2, field.second);
                if (field.third) {
                    lua_pushnumber(L, in.takeDouble());
                    lua_setfield(L, -2, field.third);
                }
                lua_rawseti(L, -2, i);
            }
            break;
        }
        }
        // Each case has left one value above the page table; this pops it into the field, so the
        // next round finds the table on top again.
        lua_setfield(L, -2, field.key);
    }
}

void BM_OffenceStatsPage(benchmark::State& state)
{
    startClientBench();
    g_game.setClientVersion(1521);
    g_game.setProtocolVersion(1521);
    g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
    // The chunk assigns a field of g_game, so that Lua global must already exist. The handler only
    // counts, which keeps its share of both timings small.
    g_lua.runBuffer("seen = 0 function g_game.onCyclopediaCharacterOffenceStats(page) seen = seen + 1 end", "bench");
    lua_State* L = currentLuaState();
    const std::string frame = pageFrame();
    const auto protocol = std::make_shared<ProtocolGame>();
    // A page that did not read to its handler would time nothing.
    protocol->parseMessage(messageOf(frame));
    g_lua.getGlobal("seen");
    // Exactly one call is expected from the single page parsed above; popInteger also takes the
    // value off the stack.
    if (g_lua.popInteger() != 1) {
        state.SkipWithError("the page did not reach its handler");
        return;
    }
    const auto [work, anchor] = fastestRuns(
        state, [&] { protocol->parseMessage(messageOf(frame)); },
        [&] {
            // The work builds a message from the frame in each run, so the anchor does too and
            // both carry that cost.
            benchmark::DoNotOptimize(messageOf(frame));
            // Skips the three header bytes pageFrame puts before the first field.
            Bytes in{frame.data() + 3};
            lua_getglobal(L, "g_game");
            lua_getfield(L, -1, "onCyclopediaCharacterOffenceStats");
            buildRawPage(L, in);
            lua_pcall(L, 1, 0, 0);
            // Drops g_game, which still lies under the call, and the error message if the call
            // failed, so the stack does not grow from run to run.
            lua_settop(L, 0);
        });
    state.counters["vs_raw_lua"] = work / anchor;
    state.counters["page_us"] = work * 1e6;
}

} // namespace

BENCHMARK(BM_OffenceStatsPage)->MinTime(2)->UseRealTime();
