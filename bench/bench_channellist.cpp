// A channel list of 1,000 entries handed to g_game's script handler, beside the same tables built through the raw
// Lua C API and handed to the same handler in the same run. The "vs_lua_api" counter is g_game's time over the
// raw calls'.
#include "client/game/game.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/luaengine/luainterface.h"
#include "luastate.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kChannels = 1'000;

void setUpOnce()
{
    static const bool done = [] {
        startClientBench();
        // The handler keeps the last list, so that neither side's tables are dropped unseen.
        g_lua.runBuffer("function g_game.onChannelList(channels) lastChannels = channels end", "bench");
        return true;
    }();
    (void)done;
}

std::vector<std::tuple<uint16_t, std::string>> channelList()
{
    std::vector<std::tuple<uint16_t, std::string>> channels;
    for (int i = 0; i < kChannels; ++i)
        channels.emplace_back(static_cast<uint16_t>(i + 1), "Channel " + std::to_string(i + 1));
    return channels;
}

void BM_ChannelListToLua(benchmark::State& state)
{
    setUpOnce();
    const std::vector<std::tuple<uint16_t, std::string>> channels = channelList();
    lua_State* const L = currentLuaState();
    const auto [work, anchor] = fastestRuns(
        state, [&] { g_game.processChannelList(channels); },
        [&] {
            lua_getglobal(L, "g_game");
            lua_getfield(L, -1, "onChannelList");
            lua_createtable(L, kChannels, 0);
            for (int i = 0; i < kChannels; ++i) {
                const auto& [id, name] = channels[i];
                lua_createtable(L, 2, 0);
                lua_pushinteger(L, id);
                lua_rawseti(L, -2, 1);
                lua_pushlstring(L, name.data(), name.size());
                lua_rawseti(L, -2, 2);
                lua_rawseti(L, -2, i + 1);
            }
            lua_pcall(L, 1, 0, 0);
            lua_settop(L, 0);
        });
    state.counters["vs_lua_api"] = work / anchor;
    state.counters["channels"] = kChannels;
}

} // namespace

BENCHMARK(BM_ChannelListToLua)->Unit(benchmark::kMicrosecond)->Iterations(2000);
