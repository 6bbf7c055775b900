// A store page of 500 offers, each selling an outfit through two sub-offers (one timed, one disabled), read
// through the dispatcher and handed to the script's page handler, beside the plainest code doing the same work
// in the same run: the same typed reads of the same bytes, with the page's tables built straight through the
// Lua C API as the fields arrive, handed to the same handler. "vs_anchor" is the page's time over the anchor's,
// "ms_per_page" the page's own time.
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
using wire::u16;
using wire::u32;
using wire::u8;

// The page writes this count as a u16, so it must stay at or below 65,535; the check in
// BM_StorePage counts on it too.
constexpr int kOffers = 500;
constexpr uint16_t kClientVersion = 1311;

// The page as the server sends it at client version 1311.
std::string page()
{
    // The u8 after the redirect id is read and dropped by the anchor, and the u16(0) after the two
    // filters is the length of a block to skip, here empty. Any change to this order must be
    // repeated in anchorPage.
    std::string bytes = u8(0xFC) + str("Outfits") + u32(12) + u8(0) + u8(2) + str("all") + str("new") + u16(0) +
                        u16(1) + str("You own it already.") + u16(kOffers);
    // Ids run from 1000 to 1499 for the timed sub-offers and from 2000 to 2499 for the disabled
    // ones, so no two coincide.
    for (int i = 0; i < kOffers; ++i) {
        bytes += str("outfit " + std::to_string(i)) + u8(2);
        // A timed sub-offer, then a disabled one.
        bytes += u32(1000 + i) + u16(1) + u32(750) + u8(0) + u8(0) + u8(2) + u32(1700000000) + u32(1000);
        // Disabled is 1, so a reason count (1) and one reason index (0) come before the state;
        // state 0 then ends the sub-offer without the two trailing u32 of a timed one.
        bytes += u32(2000 + i) + u16(3) + u32(2000) + u8(1) + u8(1) + u8(1) + u16(0) + u8(0);
        bytes += u8(2) + u16(static_cast<uint16_t>(128 + i)) + u8(1) + u8(2) + u8(3) + u8(4);
        bytes += u8(1) + u16(7) + u16(static_cast<uint16_t>(i)) + u32(1700000000) + u8(0) + u16(0);
    }
    return bytes;
}

// The setters expect the table on top of the stack: pushing the value moves it to -2, and
// lua_setfield pops the value again, leaving the table on top.
void setInteger(lua_State* L, const char* key, lua_Integer value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}
void setNumber(lua_State* L, const char* key, uint32_t value)
{
    // A Lua number is by default a double, which holds every uint32_t exactly.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}
void setBoolean(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value);
    lua_setfield(L, -2, key);
}
void setString(lua_State* L, const char* key, const std::string& text)
{
    lua_pushlstring(L, text.data(), text.size());
    lua_setfield(L, -2, key);
}
// Leaves a new array of `count` strings on top of the stack, for the caller to store; Lua indices
// start at 1, hence i + 1.
void pushStrings(lua_State* L, InputMessage& message, int count)
{
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        const std::string text = message.getString();
        lua_pushlstring(L, text.data(), text.size());
        lua_rawseti(L, -2, i + 1);
    }
}

void pushSubOffer(lua_State* L, InputMessage& message)
{
    lua_createtable(L, 0, 14);
    setNumber(L, "id", message.getU32());
    setInteger(L, "count", message.getU16());
    setNumber(L, "price", message.getU32());
    setInteger(L, "coinType", message.getU8());
    const bool disabled = message.getU8() == 1;
    setBoolean(L, "disabled", disabled);
    // Reasons are on the wire only for a disabled sub-offer. All of them must be read to reach the
    // state, but just the last is kept; with a count of zero the index stays 0.
    if (disabled) {
        uint16_t reason = 0;
        const uint8_t reasons = message.getU8();
        for (int i = 0; i < reasons; ++i)
            reason = message.getU16();
        setInteger(L, "disabledReason", 0);
        setInteger(L, "reasonIdDisable", reason);
    }
    const uint8_t state = message.getU8();
    setInteger(L, "state", state);
    if (state == 2) {
        setNumber(L, "validUntil", message.getU32());
        setNumber(L, "basePrice", message.getU32());
    }
}

// The offers of this page sell outfits only; the anchor reads just that type.
void pushOffer(lua_State* L, InputMessage& message)
{
    // The sizes given to lua_createtable only reserve room: an offer ends up with 14 fields here.
    lua_createtable(L, 0, 24);
    setString(L, "name", message.getString());
    const uint8_t subOffers = message.getU8();
    lua_createtable(L, subOffers, 0);
    for (int i = 0; i < subOffers; ++i) {
        pushSubOffer(L, message);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "subOffers");
    // Each field is read in a statement of its own, in wire order, so the setters below can run in
    // any order.
    const uint8_t type = message.getU8();
    const uint16_t outfit = message.getU16();
    const uint8_t head = message.getU8();
    const uint8_t body = message.getU8();
    const uint8_t legs = message.getU8();
    const uint8_t feet = message.getU8();
    const uint8_t tryOnType = message.getU8();
    const uint16_t collection = message.getU16();
    const uint16_t popularity = message.getU16();
    const uint32_t newUntil = message.getU32();
    const bool configurable = message.getU8() == 1;
    const uint16_t products = message.getU16();
    setBoolean(L, "configurable", configurable);
    setInteger(L, "type", type);
    setInteger(L, "outfitId", outfit);
    setInteger(L, "outfitHead", head);
    setInteger(L, "outfitBody", body);
    setInteger(L, "outfitLegs", legs);
    setInteger(L, "outfitFeet", feet);
    setInteger(L, "tryOnType", tryOnType);
    setInteger(L, "collection", collection);
    setInteger(L, "popularityScore", popularity);
    setNumber(L, "stateNewUntil", newUntil);
    setInteger(L, "productsCapacity", products);
}

[[gnu::noinline]] void anchorPage(lua_State* L, InputMessage& message)
{
    // Rewinding lets one message serve every run; the first byte read after it is the opcode,
    // 0xFC.
    message.setReadPos(message.getHeaderPos());
    message.getU8();
    lua_getglobal(L, "g_game");
    lua_getfield(L, -1, "onParseStoreCreateProducts");
    lua_createtable(L, 0, 8);
    setString(L, "categoryName", message.getString());
    setNumber(L, "redirectId", message.getU32());
    message.getU8();
    // The count is an argument, so it is read before pushStrings reads the first string.
    pushStrings(L, message, message.getU8());
    lua_setfield(L, -2, "menuFilter");
    message.skipReadBytes(message.getU16());
    pushStrings(L, message, message.getU16());
    lua_setfield(L, -2, "disableReasons");
    const uint16_t offers = message.getU16();
    lua_createtable(L, offers, 0);
    for (int i = 0; i < offers; ++i) {
        pushOffer(L, message);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "offers");
    lua_call(L, 1, 0);
    // lua_call has taken the handler and the page off the stack; this removes g_game, so repeated
    // runs leave the stack as they found it.
    lua_pop(L, 1);
}

// The measured side: the same rewind as the anchor's, then the protocol's own dispatch from the
// opcode on.
[[gnu::noinline]] void parsePage(ProtocolGame& protocol, const std::shared_ptr<InputMessage>& message)
{
    message->setReadPos(message->getHeaderPos());
    protocol.parseMessage(message);
}

void BM_StorePage(benchmark::State& state)
{
    // The benchmark library may call this function several times, while the client and the handler
    // are set up once per process.
    static const bool ready = [] {
        startClientBench();
        g_game.setClientVersion(kClientVersion);
        g_game.setProtocolVersion(kClientVersion);
        // The page is about the store: the game stays unstarted.
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        // The handler is defined with a dot and takes the page alone, so the anchor passes one
        // argument and no self. Its work is tiny and the same for both sides.
        g_lua.runBuffer("pages = 0 function g_game.onParseStoreCreateProducts(page) pages = pages + #page.offers end",
                        "=bench");
        return true;
    }();
    (void)ready;
    lua_State* L = currentLuaState();
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = messageOf(page());
    // Earlier calls of this function have left their timed pages in the counter.
    g_lua.runBuffer("pages = 0", "=bench");
    parsePage(*protocol, message);
    anchorPage(L, *message);
    g_lua.getGlobal("pages");
    // One page through each side must add 500 + 500 = 1000 offers. The read position tested is the
    // anchor's, which read last.
    if (!message->eof() || g_lua.popInteger() != 2 * kOffers)
        return state.SkipWithError("the page was not read to its end, or not handed to its handler");
    const auto [parsed, made] = fastestRuns(
        state, [&] { parsePage(*protocol, message); }, [&] { anchorPage(L, *message); });
    state.counters["vs_anchor"] = parsed / made;
    state.counters["ms_per_page"] = parsed * 1e3;
}

} // namespace

BENCHMARK(BM_StorePage)->Unit(benchmark::kMillisecond);
