// A party analyzer report of 100 members with their names, read through the dispatcher and handed to the
// script's handler, beside the same typed reads of the same bytes building the same tables straight through the
// Lua C API, handed to the same handler. Every report passes the analyzer's pace: its clock moves a second a
// report. "vs_anchor" is the report's time over the anchor's, "us_per_report" the report's own time.
#include "benchmessage.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/net/inputmessage.h"
#include "luastate.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using wire::str;
using wire::u32;
using wire::u64;
using wire::u8;

// Both counts in the report are written and read as one byte, so this must stay at or below 255.
constexpr int kMembers = 100;

int64_t s_now = 0;
// Each call moves the time on before returning it, so the first gives 1000 and the next 2000; no
// two calls see the same time.
int64_t aSecondAReport()
{
    return s_now += 1000;
}

std::string report()
{
    std::string bytes = u8(0x2B) + u32(1) + u32(2) + u8(3) + u8(kMembers);
    // A member takes 4 + 1 + 4 * 8 = 37 bytes, in the field order that anchorReport reads back.
    // The first amount lies above the 32-bit range, so it needs the full 64-bit read.
    for (int i = 0; i < kMembers; ++i)
        bytes += u32(0x10000000u + i) + u8(i % 2) + u64(5'000'000'000u + i) + u64(i) + u64(7'000'000 + i) + u64(8);
    bytes += u8(1) + u8(kMembers);
    for (int i = 0; i < kMembers; ++i)
        bytes += u32(0x10000000u + i) + str("Member " + std::to_string(i));
    return bytes;
}

// Expects the table on top of the stack: the pushed value moves it to -2, and lua_setfield pops
// the value, leaving the table on top again.
void setNumber(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

[[gnu::noinline]] void anchorReport(lua_State* L, InputMessage& message)
{
    message.setReadPos(message.getHeaderPos());
    message.getU8();
    lua_getglobal(L, "g_game");
    lua_getfield(L, -1, "onPartyAnalyzer");
    lua_pushnumber(L, message.getU32());
    lua_pushnumber(L, message.getU32());
    lua_pushinteger(L, message.getU8());
    const uint8_t members = message.getU8();
    lua_createtable(L, members, 0);
    for (int i = 0; i < members; ++i) {
        lua_createtable(L, 0, 6);
        setNumber(L, "memberID", message.getU32());
        lua_pushinteger(L, message.getU8());
        lua_setfield(L, -2, "highlight");
        setNumber(L, "loot", static_cast<double>(message.getU64()));
        setNumber(L, "supply", static_cast<double>(message.getU64()));
        setNumber(L, "damage", static_cast<double>(message.getU64()));
        setNumber(L, "healing", static_cast<double>(message.getU64()));
        // The member's table is on top and the list below it; Lua lists start at 1, so member 0
        // goes to index 1.
        lua_rawseti(L, -2, i + 1);
    }
    message.getU8();
    const uint8_t named = message.getU8();
    lua_createtable(L, named, 0);
    lua_createtable(L, named, 0);
    for (int i = 0; i < named; ++i) {
        // With the id on top, the names table is at -2 and the ids table at -3.
        lua_pushnumber(L, message.getU32());
        lua_rawseti(L, -3, i + 1);
        const std::string name = message.getString();
        lua_pushlstring(L, name.data(), name.size());
        lua_rawseti(L, -2, i + 1);
    }
    // The six arguments are the three leading numbers, the members, the ids and the names. The
    // call removes them with the function, which leaves g_game for the pop below.
    lua_call(L, 6, 0);
    lua_pop(L, 1);
}

[[gnu::noinline]] void parseReport(ProtocolGame& protocol, const std::shared_ptr<InputMessage>& message)
{
    // Parsing moves the read position to the end, so the one message must be rewound before every
    // run.
    message->setReadPos(message->getHeaderPos());
    protocol.parseMessage(message);
}

void BM_PartyAnalyzer(benchmark::State& state)
{
    // The library may enter this function several times; the static keeps the client's setup to
    // the first entry.
    static const bool ready = [] {
        startClientBench();
        g_game.setClientVersion(1310);
        g_game.setProtocolVersion(1310);
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        ProtocolGame::setRealClock(aSecondAReport);
        g_lua.runBuffer("function g_game.onPartyAnalyzer(a, b, c, members) reported = #members end", "=bench");
        return true;
    }();
    (void)ready;
    lua_State* L = currentLuaState();
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = messageOf(report());
    // Clears the count left by an earlier entry, which would otherwise let the check below pass
    // without the handler running.
    g_lua.runBuffer("reported = 0", "=bench");
    parseReport(*protocol, message);
    g_lua.getGlobal("reported");
    if (!message->eof() || g_lua.popInteger() != kMembers)
        return state.SkipWithError("the report was not read to its end, or not handed to its handler");
    const auto [parsed, made] = fastestRuns(
        state, [&] { parseReport(*protocol, message); }, [&] { anchorReport(L, *message); });
    state.counters["vs_anchor"] = parsed / made;
    // The fastest time is in seconds: 0.00005 gives 50.
    state.counters["us_per_report"] = parsed * 1e6;
}

} // namespace

BENCHMARK(BM_PartyAnalyzer)->Unit(benchmark::kMicrosecond);
