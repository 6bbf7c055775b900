// A bestiary overview of 1,000 creatures, parsed through the dispatcher and pushed to its Lua handler, against a
// hand loop that copies the same fields out of the bytes and builds the same tables with the raw Lua C API
// before calling the same handler. The "vs_raw_lua" counter is the work's time over its anchor's.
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
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kEntries = 1'000;
constexpr size_t kEntryBytes = 7;

// At client version 1340: id, level, occurrence (levels 1 to 4 carry one) and bonus for each, then the
// trailing value.
std::string overviewFrame()
{
    std::string frame = wire::u8(0xD6) + wire::str("Mammals") + wire::u16(kEntries);
    for (int i = 0; i < kEntries; ++i)
        frame += wire::u16(static_cast<uint16_t>(i + 1)) + wire::u8(static_cast<uint8_t>(1 + i % 4)) +
                 wire::u8(static_cast<uint8_t>(i % 4)) + wire::u16(static_cast<uint16_t>(i));
    return frame + wire::u16(7);
}

template <typename T> T readAt(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

void setInteger(lua_State* L, const char* key, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

void BM_BestiaryOverview(benchmark::State& state)
{
    startClientBench();
    g_game.setClientVersion(1340);
    g_game.setProtocolVersion(1340);
    g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
    g_lua.runBuffer("seen = 0 function g_game.onParseBestiaryOverview(name, entries, trailing) "
                    "seen = seen + #entries end",
                    "bench");
    lua_State* L = currentLuaState();
    const std::string frame = overviewFrame();
    const auto protocol = std::make_shared<ProtocolGame>();
    // An overview that did not read to its handler would time nothing.
    protocol->parseMessage(messageOf(frame));
    g_lua.getGlobal("seen");
    if (g_lua.popInteger() != kEntries) {
        state.SkipWithError("the overview did not reach its handler");
        return;
    }
    const auto [work, anchor] = fastestRuns(
        state, [&] { protocol->parseMessage(messageOf(frame)); },
        [&] {
            // The same copy into a message as the work makes, then the bytes read in place.
            benchmark::DoNotOptimize(messageOf(frame));
            const char* at = frame.data() + 1;
            const auto nameLength = readAt<uint16_t>(at);
            lua_getglobal(L, "g_game");
            lua_getfield(L, -1, "onParseBestiaryOverview");
            lua_pushlstring(L, at + 2, nameLength);
            at += 2 + nameLength;
            const auto count = readAt<uint16_t>(at);
            at += 2;
            lua_createtable(L, count, 0);
            for (int i = 0; i < count; ++i, at += kEntryBytes) {
                lua_createtable(L, 0, 4);
                setInteger(L, "id", readAt<uint16_t>(at));
                setInteger(L, "currentLevel", static_cast<uint8_t>(at[2]));
                setInteger(L, "occurrence", static_cast<uint8_t>(at[3]));
                setInteger(L, "creatureAnimusMasteryBonus", readAt<uint16_t>(at + 4));
                lua_rawseti(L, -2, i + 1);
            }
            lua_pushinteger(L, readAt<uint16_t>(at));
            lua_pcall(L, 3, 0, 0);
            lua_settop(L, 0);
        });
    state.counters["vs_raw_lua"] = work / anchor;
    state.counters["entries"] = kEntries;
}

} // namespace

BENCHMARK(BM_BestiaryOverview)->MinTime(2)->UseRealTime();
