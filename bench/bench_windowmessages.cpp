// Two feature-window messages through the dispatcher to their Lua handlers, each against the plainest code doing
// the same work in the same run: the same bytes read through InputMessage, the same computed fields, and the same
// tables built with the raw Lua C API and passed to the same handlers. The bounty page carries three tasks, its
// four upgrades and seven preferred slots, and its handler receives the ids of 5,000 races of the static data;
// the wheel of destiny carries its block, lists of 60 and 20 values, 30 gems of every size and two byte maps of
// 20 pairs. The "vs_raw_lua" counters are the work's time over its anchor's.
#include "benchmessage.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "client/things/racetype.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "luastate.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace wire;

constexpr int kRaces = 5'000;
// With a single task rawBounty takes another path: that task is marked active and not completed,
// whatever its kills. Three tasks keep the kill comparison in play.
constexpr int kBountyTasks = 3;
// The bounty frame carries no count for the upgrades, so writer and reader both loop to this
// constant and have to agree on it.
constexpr int kBountyUpgrades = 4;
constexpr int kPreferredSlots = 7;
constexpr int kWheelBlock = 36;
constexpr int kWheelFirstList = 60;
constexpr int kWheelSecondList = 20;
constexpr int kWheelGems = 30;
// The count and the keys travel as single bytes. Keys are i * 3 + map, at most 58 here; more than
// 85 pairs would wrap and repeat keys.
constexpr int kWheelMapPairs = 20;
constexpr uint16_t kVersion = 1520;

// Every tenth race a boss, which the preferred list leaves out.
std::vector<RaceType> races()
{
    std::vector<RaceType> made;
    // Ids run down from 5,000 to 1, so the list built from them really has to be sorted. The
    // bosses are 5,000, 4,990 and so on to 10: 500 of them, which leaves 4,500 ids for the
    // preferred list.
    for (int i = 0; i < kRaces; ++i)
        made.push_back({static_cast<uint32_t>(kRaces - i), "race " + std::to_string(i), {}, i % 10 == 0});
    return made;
}

void setUpOnce()
{
    // The initializer of a static local runs once per process, so both benchmarks share one
    // client, one set of races and the same Lua handlers.
    static const bool done = [] {
        startClientBench();
        ThingTypeManagerPeer::races(races());
        g_game.setClientVersion(kVersion);
        g_game.setProtocolVersion(kVersion);
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        // Handlers that take what they are given, so that the pushes are the cost.
        g_lua.runBuffer(R"(
            g_game = g_game or {}
            local taken = 0
            local function take(...) taken = taken + select('#', ...) end
            for _, name in ipairs({'onBountyTaskData', 'onBountyPreferredData', 'onDestinyWheel'}) do
                g_game[name] = take
            end
        )",
                        "bench");
        return true;
    }();
    (void)done;
}

std::string bountyFrame()
{
    // Fields have to stand in the order rawBounty reads them, since nothing in the bytes marks
    // where one begins. It drops the first two bytes and takes the third as the task count.
    std::string frame = u8(0x5B) + u8(0) + u8(kBountyTasks);
    // Current kills of 49, 50 and 51 against a total of 50 put one task below the mark, one on it
    // and one above. The reward of 4,000,000,000 does not fit a signed 32-bit integer, but a Lua
    // number holds it exactly.
    for (int i = 0; i < kBountyTasks; ++i)
        frame += u8(static_cast<uint8_t>(i)) + u16(static_cast<uint16_t>(100 + i)) + u16(50) + u32(4000000000u) +
                 u8(5) + u16(static_cast<uint16_t>(49 + i)) + u8(0) + u8(static_cast<uint8_t>(i + 1));
    frame += u8(3) + u8(0) + u8(2);
    // Costs are 0, 3, 6 and 9. The zero makes the first upgrade one without a next value.
    for (int kind = 0; kind < kBountyUpgrades; ++kind)
        frame += u8(static_cast<uint8_t>(20 + kind)) + u8(0) + u8(1) + u16(static_cast<uint16_t>(kind * 3));
    frame += u8(kPreferredSlots);
    for (int i = 0; i < kPreferredSlots; ++i)
        frame += u8(static_cast<uint8_t>(i % 2)) + u16(static_cast<uint16_t>(200 + i)) + u16(static_cast<uint16_t>(i));
    return frame;
}

std::string wheelFrame()
{
    std::string frame = u8(0x5F) + u32(77) + u8(1) + u8(2) + u8(3) + u16(400) + u16(500);
    for (int i = 0; i < kWheelBlock; ++i)
        frame += u16(static_cast<uint16_t>(i));
    frame += u16(kWheelFirstList);
    for (int i = 0; i < kWheelFirstList; ++i)
        frame += u16(static_cast<uint16_t>(i * 7)) + u8(0);
    // rawWheel reads this byte and this word and drops them. The count after them is one byte,
    // where the first list's count was two.
    frame += u8(0) + u16(0) + u8(kWheelSecondList);
    for (int i = 0; i < kWheelSecondList; ++i)
        frame += u16(static_cast<uint16_t>(i * 11));
    frame += u16(kWheelGems);
    for (int i = 0; i < kWheelGems; ++i) {
        // Types cycle through 0, 1 and 2, giving gems of 6, 7 and 8 bytes, so a reader must look
        // at the type to find where the next gem starts.
        const uint8_t type = static_cast<uint8_t>(i % 3);
        frame += u16(static_cast<uint16_t>(900 + i)) + u8(0) + u8(1) + u8(type) + u8(4);
        if (type >= 1) frame += u8(5);
        if (type >= 2) frame += u8(6);
    }
    for (int map = 0; map < 2; ++map) {
        frame += u8(kWheelMapPairs);
        for (int i = 0; i < kWheelMapPairs; ++i)
            frame += u8(static_cast<uint8_t>(i * 3 + map)) + u8(static_cast<uint8_t>(i));
    }
    return frame;
}

// The raw calls' share of a record: the value under the key of the table on top.
void setNumber(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    // The call pops the value, so the table is on top again and calls can follow one another.
    // Booleans passed in arrive as 0 or 1.
    lua_setfield(L, -2, key);
}

// The handler of g_game of that name on the stack, under the table of g_game.
void pushHandler(lua_State* L, const char* name)
{
    lua_getglobal(L, "g_game");
    lua_getfield(L, -1, name);
}
void callHandler(lua_State* L, int arguments)
{
    lua_pcall(L, arguments, 0, 0);
    // Empties the whole stack, including the g_game table pushHandler left under the function.
    // Without this the stack would grow with each call; a caller can keep nothing on it across
    // this one.
    lua_settop(L, 0);
}

uint8_t windowDifficulty(uint8_t serverDifficulty)
{
    // 0 to 3 become 1 to 4, and larger values up to 254 stay at 4. The sum is cut to a byte before
    // the clamp, so 255 gives 1.
    return std::clamp<uint8_t>(static_cast<uint8_t>(serverDifficulty + 1), 1, 4);
}

// The bounty page read and handed over through the raw Lua calls, the lists built as they are read.
void rawBounty(lua_State* L, const std::string& frame, const std::vector<RaceType>& staticRaces)
{
    const auto message = messageOf(frame);
    message->getU8();
    message->getU8();
    pushHandler(L, "onBountyTaskData");
    const uint8_t taskCount = message->getU8();
    lua_createtable(L, taskCount, 0);
    for (int i = 0; i < taskCount; ++i) {
        // Room for exactly the ten fields set below, so the table need not grow while it is
        // filled.
        lua_createtable(L, 0, 10);
        setNumber(L, "taskIndex", message->getU8());
        setNumber(L, "raceId", message->getU16());
        const uint16_t total = message->getU16();
        setNumber(L, "totalKills", total);
        setNumber(L, "rewardXp", message->getU32());
        setNumber(L, "rewardPoints", message->getU8());
        const uint16_t current = message->getU16();
        setNumber(L, "currentKills", current);
        message->getU8();
        setNumber(L, "rarity", std::min<uint8_t>(message->getU8(), 2));
        setNumber(L, "rewardReroll", 1);
        setNumber(L, "isActive", taskCount == 1);
        // A total of 0 does not count as completed. With the frame's three tasks the results are
        // 0, 1 and 1.
        setNumber(L, "isCompleted", taskCount != 1 && total != 0 && current >= total);
        lua_rawseti(L, -2, i + 1);
    }
    lua_createtable(L, 0, 3);
    setNumber(L, "rerollPoints", message->getU8());
    setNumber(L, "claimDaily", message->getU8() == 0);
    setNumber(L, "difficulty", windowDifficulty(message->getU8()));
    // The summary's bytes follow the tasks in the frame, but the handler takes the summary first.
    // This moves it below the task list, giving the order summary, tasks, upgrades.
    lua_insert(L, -2);
    lua_createtable(L, kBountyUpgrades, 0);
    for (uint8_t kind = 0; kind < kBountyUpgrades; ++kind) {
        lua_createtable(L, 0, 4);
        const uint8_t level = message->getU8();
        message->getU8();
        setNumber(L, "isActiveUpgrade", message->getU8());
        const uint16_t cost = message->getU16();
        setNumber(L, "upgradeCost", cost);
        setNumber(L, "currentValue", ProtocolGame::getBountyBonusValue(level, kind));
        // The next value is looked up only below the kind's maximum level and at a cost other than
        // 0; otherwise it is 0.
        const bool grows = level < ProtocolGame::getBountyMaxLevel(kind) && cost != 0;
        setNumber(L, "nextValue", grows ? ProtocolGame::getBountyBonusValue(static_cast<uint8_t>(level + 1), kind) : 0);
        lua_rawseti(L, -2, kind + 1);
    }
    callHandler(L, 3);

    // The stack is empty after the first call, so the second handler is pushed afresh, while
    // reading goes on in the same message.
    pushHandler(L, "onBountyPreferredData");
    const uint8_t slotCount = message->getU8();
    lua_createtable(L, slotCount, 0);
    for (int i = 0; i < slotCount; ++i) {
        lua_createtable(L, 0, 5);
        setNumber(L, "slot", i + 1);
        setNumber(L, "locked", message->getU8() == 0);
        setNumber(L, "preferred", message->getU16());
        setNumber(L, "unwanted", message->getU16());
        setNumber(L, "price", 0);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushnumber(L, 0);
    std::vector<uint16_t> ids;
    // The range check comes before the narrowing to 16 bits, which would otherwise turn a larger
    // id into a different one.
    for (const RaceType& race : staticRaces)
        if (!race.boss && race.raceId >= 1 && race.raceId <= 65535) ids.push_back(static_cast<uint16_t>(race.raceId));
    std::sort(ids.begin(), ids.end());
    // std::unique drops only neighbouring duplicates, so it depends on the sort before it.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    lua_createtable(L, static_cast<int>(ids.size()), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        lua_pushnumber(L, ids[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    callHandler(L, 3);
}

// Leaves one new table on the stack as the next argument of the pending call.
void rawWords(lua_State* L, InputMessage& message, int count, bool trailingByte)
{
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(L, message.getU16());
        lua_rawseti(L, -2, i + 1);
        // The check lets a list end the message without a byte after its last word.
        if (trailingByte && message.getUnreadSize() > 0) message.getU8();
    }
}

void rawByteMap(lua_State* L, InputMessage& message)
{
    const uint8_t count = message.getU8();
    lua_createtable(L, 0, count);
    for (int i = 0; i < count; ++i) {
        // The key must be read before the value, as in the frame. A key of 0 is allowed, and a
        // repeated key keeps its last value.
        const uint8_t key = message.getU8();
        lua_pushnumber(L, message.getU8());
        lua_rawseti(L, -2, key);
    }
}

// The wheel read and handed over through the raw Lua calls.
void rawWheel(lua_State* L, const std::string& frame)
{
    const auto message = messageOf(frame);
    message->getU8();
    pushHandler(L, "onDestinyWheel");
    lua_pushnumber(L, message->getU32());
    lua_pushnumber(L, message->getU8());
    lua_pushnumber(L, message->getU8());
    lua_pushnumber(L, message->getU8());
    lua_pushnumber(L, message->getU16());
    lua_pushnumber(L, message->getU16());
    // The block has no count in the frame; the two lists after it bring their own.
    rawWords(L, *message, kWheelBlock, false);
    rawWords(L, *message, message->getU16(), true);
    if (message->getUnreadSize() > 0) message->getU8();
    message->getU16();
    rawWords(L, *message, message->getU8(), false);
    const uint16_t gems = message->getU16();
    lua_createtable(L, gems, 0);
    for (int i = 0; i < gems; ++i) {
        lua_createtable(L, 0, 7);
        setNumber(L, "gemID", message->getU16());
        setNumber(L, "locked", message->getU8());
        setNumber(L, "gemDomain", message->getU8());
        const uint8_t type = message->getU8();
        setNumber(L, "gemType", type);
        setNumber(L, "lesserBonus", message->getU8());
        // A missing bonus byte must not be read: for a gem of type 0 it would take the next gem's
        // first byte and shift everything after it.
        setNumber(L, "regularBonus", type >= 1 ? message->getU8() : 0);
        setNumber(L, "supremeBonus", type >= 2 ? message->getU8() : 0);
        lua_rawseti(L, -2, i + 1);
    }
    rawByteMap(L, *message);
    rawByteMap(L, *message);
    lua_pushnumber(L, 0);
    // Six numbers, three word lists, the gems, two maps and the closing 0 make 13 arguments.
    callHandler(L, 13);
}

void BM_BountyTaskBoard(benchmark::State& state)
{
    setUpOnce();
    const std::string frame = bountyFrame();
    const std::vector<RaceType> staticRaces = races();
    const auto protocol = std::make_shared<ProtocolGame>();
    lua_State* L = currentLuaState();
    // Frame and races are made before the timed runs. Both sides wrap the frame in a message of
    // their own on each run, so that cost is in both times.
    const auto [work, anchor] = fastestRuns(
        state, [&] { protocol->parseMessage(messageOf(frame)); }, [&] { rawBounty(L, frame, staticRaces); });
    state.counters["vs_raw_lua"] = work / anchor;
}

void BM_DestinyWheel(benchmark::State& state)
{
    setUpOnce();
    const std::string frame = wheelFrame();
    const auto protocol = std::make_shared<ProtocolGame>();
    lua_State* L = currentLuaState();
    const auto [work, anchor] = fastestRuns(
        state, [&] { protocol->parseMessage(messageOf(frame)); }, [&] { rawWheel(L, frame); });
    state.counters["vs_raw_lua"] = work / anchor;
}

} // namespace

// A fixed count replaces the library's search for one, which would call the function several times
// with growing counts.
BENCHMARK(BM_BountyTaskBoard)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_DestinyWheel)->Unit(benchmark::kMicrosecond)->Iterations(5000);
