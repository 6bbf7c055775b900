// A market browse of 5,000 buy and 5,000 sell offers of one item through the dispatcher, with Lua handlers
// that keep every offer as a script does, against reading the same fields and building the same tables with
// the raw Lua C API, calling the same handlers, in the same run. A message holds at most 64 KiB, so the offers
// come in four browse messages of 1,250 buy and 1,250 sell offers each. The "vs_lua_c_api" counter is the
// browse's time over its anchor's.
#include "benchmessage.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "luastate.h"
#include "support/thingtypepeer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <string>

namespace {

constexpr int kMessages = 4;
constexpr int kOffersPerSide = 1'250;
constexpr uint16_t kItemId = 3031;
constexpr uint8_t kBrowseOpcode = 0xF9;
constexpr uint8_t kItemBrowse = 3;

// What the market window's script does with a browse: every offer kept as a record while it is read, then the
// rows summed once the browse is whole.
constexpr const char* kHandlers = R"(
    marketOffers = {}
    g_game.onMarketReadOffer = function(action, amount, counter, itemId, playerName, price, state, timestamp,
                                        request, tier)
        marketOffers[#marketOffers + 1] = {action = action, amount = amount, counter = counter, itemId = itemId,
                                           playerName = playerName, price = price, state = state,
                                           timestamp = timestamp, request = request, tier = tier}
    end
    g_game.onMarketBrowse = function(rows, names, kind, tier)
        local total = 0
        for i = 1, #rows do total = total + rows[i][2] * rows[i][5] end
        marketTotal = total + #names
        marketOffers = {}
    end
)";

void setUpOnce()
{
    static const bool done = [] {
        startClientBench();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kItemId + 1);
        g_game.setClientVersion(1281);
        g_game.setProtocolVersion(1281);
        // The game start belongs to the enter-game message, so that a browse starts nothing.
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        g_lua.runBuffer(kHandlers, "bench");
        return true;
    }();
    (void)done;
}

// One browse of an item: its offers with 64-bit prices and a seller's name each.
std::string browseMessage(int message)
{
    std::string bytes = wire::u8(kBrowseOpcode) + wire::u8(kItemBrowse) + wire::u16(kItemId);
    for (int side = 0; side < 2; ++side) {
        bytes += wire::u32(kOffersPerSide);
        for (int i = 0; i < kOffersPerSide; ++i) {
            const int offer = (message * 2 + side) * kOffersPerSide + i;
            bytes += wire::u32(1700000000 + offer) + wire::u16(static_cast<uint16_t>(offer)) +
                     wire::u16(static_cast<uint16_t>(1 + offer % 100)) + wire::u64(1000 + offer) +
                     wire::str(fmt::format("p{}", offer % 10000));
        }
    }
    return bytes;
}

// Looks up g_game's handler of that name and leaves it on the stack; false (nothing left) when it is not set.
bool pushHandler(lua_State* L, const char* name)
{
    lua_getglobal(L, "g_game");
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// The browse read with the same InputMessage calls, each offer's row and name stored straight into Lua tables
// and its handler called with the values pushed one by one.
void browseThroughTheCApi(lua_State* L, const std::shared_ptr<InputMessage>& message)
{
    message->getU8();
    const uint8_t kind = message->getU8();
    const uint16_t request = message->getU16();
    lua_createtable(L, 2 * kOffersPerSide, 0);
    lua_createtable(L, 2 * kOffersPerSide, 0);
    int index = 0;
    for (uint8_t action = 0; action < 2; ++action) {
        const uint32_t count = message->getU32();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t timestamp = message->getU32();
            const uint16_t counter = message->getU16();
            const uint16_t amount = message->getU16();
            const uint64_t price = message->getU64();
            const std::string name = message->getString();
            if (pushHandler(L, "onMarketReadOffer")) {
                lua_pushinteger(L, action);
                lua_pushinteger(L, amount);
                lua_pushinteger(L, counter);
                lua_pushinteger(L, request);
                lua_pushlstring(L, name.data(), name.size());
                lua_pushnumber(L, static_cast<double>(price));
                lua_pushinteger(L, 0);
                lua_pushnumber(L, timestamp);
                lua_pushinteger(L, request);
                lua_pushinteger(L, 0);
                lua_pcall(L, 10, 0, 0);
            }
            ++index;
            const std::array<double, 9> row{
                static_cast<double>(action),    static_cast<double>(amount),  static_cast<double>(counter),
                static_cast<double>(request),   static_cast<double>(price),   0,
                static_cast<double>(timestamp), static_cast<double>(request), 0};
            lua_createtable(L, 9, 0);
            for (int field = 0; field < 9; ++field) {
                lua_pushnumber(L, row[field]);
                lua_rawseti(L, -2, field + 1);
            }
            lua_rawseti(L, -3, index);
            lua_pushlstring(L, name.data(), name.size());
            lua_rawseti(L, -2, index);
        }
    }
    if (pushHandler(L, "onMarketBrowse")) {
        lua_insert(L, -3);
        lua_pushinteger(L, kind);
        lua_pushinteger(L, 0);
        lua_pcall(L, 4, 0, 0);
    } else {
        lua_pop(L, 2);
    }
}

void BM_MarketBrowseWithLuaHandlers(benchmark::State& state)
{
    setUpOnce();
    std::array<std::string, kMessages> messages;
    for (int i = 0; i < kMessages; ++i)
        messages[i] = browseMessage(i);
    const auto protocol = std::make_shared<ProtocolGame>();
    lua_State* const L = currentLuaState();
    const auto [work, anchor] = fastestRuns(
        state,
        [&] {
            for (const std::string& bytes : messages)
                protocol->parseMessage(messageOf(bytes));
        },
        [&] {
            for (const std::string& bytes : messages)
                browseThroughTheCApi(L, messageOf(bytes));
        });
    state.counters["vs_lua_c_api"] = work / anchor;
    state.counters["browse_ms"] = work * 1e3;
    state.counters["offers"] = kMessages * 2 * kOffersPerSide;
}

BENCHMARK(BM_MarketBrowseWithLuaHandlers)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
