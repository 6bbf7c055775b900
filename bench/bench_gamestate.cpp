// The game state's hot reads, each against the plainest code that does the same work in the same run: a feature
// test against std::bitset's own, the server's message mode against a 256-entry table indexed by the byte, and an
// outfit with every feature on pushed to Lua against the same keys set through the raw Lua calls.
#include "client/game/game.h"
#include "client/game/luavaluecasts_game.h"
#include "client/game/messagemode.h"
#include "client/protocol/protocolgame.h"
#include "luastate.h"

#include <array>
#include <benchmark/benchmark.h>
#include <bitset>
#include <cstdint>
#include <vector>

namespace {

// Times pairs of loops over identical inputs, a plain baseline beside the game's own call, so that
// their item rates can be compared directly. Each timed pass performs a fixed 1,000 operations,
// and the item count is passes times that number, which makes the reported rate one per single
// operation. The feature flags in g_game and the message mode map outlive a benchmark, so each
// function that relies on them sets them up before its timed loop. The outfit pair also starts and
// ends the Lua state within each run.
constexpr int kOperations = 1000;

// Feature numbers in a spread the parsers would ask for, the same for both sides.
std::vector<Mwk::GameFeature> featureSequence()
{
    std::vector<Mwk::GameFeature> features;
    // 137 is prime, so stepping by 37 visits all 137 numbers before repeating: 0, 37, 74, 111,
    // then 148 % 137 = 11. The remainder also keeps each index within the baseline's bitset, whose
    // test() throws when out of range.
    for (int i = 0; i < kOperations; ++i) features.push_back(static_cast<Mwk::GameFeature>((i * 37) % 137));
    return features;
}

void BM_FeatureBitset(benchmark::State& state)
{
    std::bitset<137> bits;
    // Every third feature is on, 46 of 137, matching the feature % 3 == 0 rule in BM_FeatureGame;
    // change both together or the two counts differ.
    for (int feature = 0; feature < 137; feature += 3) bits.set(feature);
    const std::vector<Mwk::GameFeature> features = featureSequence();
    for (auto _ : state) {
        int on = 0;
        for (const Mwk::GameFeature feature : features) on += bits.test(feature);
        benchmark::DoNotOptimize(on);
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

void BM_FeatureGame(benchmark::State& state)
{
    // Writes all 137 flags, off as well as on, so flags left in g_game by earlier code cannot
    // alter the count.
    for (int feature = 0; feature < 137; ++feature)
        g_game.setFeature(static_cast<Mwk::GameFeature>(feature), feature % 3 == 0);
    const std::vector<Mwk::GameFeature> features = featureSequence();
    for (auto _ : state) {
        int on = 0;
        for (const Mwk::GameFeature feature : features) on += g_game.getFeature(feature);
        benchmark::DoNotOptimize(on);
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

// Every byte the server could send, in a scrambled order.
std::vector<uint8_t> serverBytes()
{
    std::vector<uint8_t> bytes;
    // 97 is odd and so shares no factor with 256: each run of 256 steps yields every byte value
    // once, starting 0, 97, 194, 35.
    for (int i = 0; i < kOperations; ++i) bytes.push_back(static_cast<uint8_t>((i * 97) % 256));
    return bytes;
}

void BM_ModeFromServerArray(benchmark::State& state)
{
    // The table below is derived from this map, so the map must be built for the version first.
    ProtocolGame::buildMessageModesMap(1098);
    std::array<uint8_t, 256> modeOfByte{};
    modeOfByte.fill(255);
    // Runs downwards so that the lowest mode wins a shared byte: if modes 9 and 5 had the same
    // one, 9 would be stored first and 5 would then overwrite it. Modes that translate to 255 are
    // skipped, and bytes no mode claims keep the 255 from the fill.
    for (int mode = Mwk::LastMessageMode - 1; mode >= 0; --mode)
        if (const uint8_t serverByte = ProtocolGame::translateMessageModeToServer(mode); serverByte != 255)
            modeOfByte[serverByte] = static_cast<uint8_t>(mode);
    const std::vector<uint8_t> bytes = serverBytes();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const uint8_t serverByte : bytes) sum += modeOfByte[serverByte];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

void BM_ModeFromServerGame(benchmark::State& state)
{
    ProtocolGame::buildMessageModesMap(1098);
    const std::vector<uint8_t> bytes = serverBytes();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const uint8_t serverByte : bytes) sum += ProtocolGame::translateMessageModeFromServer(serverByte);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}

Outfit everyPart()
{
    Outfit outfit;
    outfit.setId(128);
    outfit.setAuxId(0);
    outfit.setAddons(3);
    outfit.setHead(78);
    outfit.setBody(69);
    outfit.setLegs(58);
    outfit.setFeet(76);
    outfit.setMount(368);
    outfit.setFamiliar(992);
    outfit.setWings(1);
    outfit.setEffect(2);
    outfit.setAura(3);
    outfit.setShader("outfit_rainbow");
    return outfit;
}

void enableOutfitFeatures()
{
    // These are the four flags the raw table tests. They need setting here because BM_FeatureGame
    // leaves 44 and 118 off, neither being divisible by 3.
    for (const int feature : {12, 44, 118, 123}) g_game.enableFeature(static_cast<Mwk::GameFeature>(feature));
}

void BM_OutfitRawTable(benchmark::State& state)
{
    g_lua.init();
    enableOutfitFeatures();
    lua_State* L = currentLuaState();
    const Outfit outfit = everyPart();
    // Expects the table on top of the stack: pushing the value moves the table to -2, and
    // lua_setfield pops the value, leaving the table on top for the next key.
    const auto set = [L](const char* key, lua_Integer value) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, key);
    };
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i) {
            // The same feature tests as the conversion: the keys follow what the server speaks.
            lua_createtable(L, 0, 13);
            set("type", outfit.getId());
            set("auxType", outfit.getAuxId());
            if (g_game.getFeature(static_cast<Mwk::GameFeature>(44))) set("addons", outfit.getAddons());
            set("head", outfit.getHead());
            set("body", outfit.getBody());
            set("legs", outfit.getLegs());
            set("feet", outfit.getFeet());
            if (g_game.getFeature(static_cast<Mwk::GameFeature>(12))) set("mount", outfit.getMount());
            if (g_game.getFeature(static_cast<Mwk::GameFeature>(123))) set("familiar", outfit.getFamiliar());
            if (g_game.getFeature(static_cast<Mwk::GameFeature>(118))) {
                set("wings", outfit.getWings());
                set("effects", outfit.getEffect());
                set("auras", outfit.getAura());
                lua_pushlstring(L, outfit.getShader().data(), outfit.getShader().size());
                lua_setfield(L, -2, "shaders");
            }
            // Drops the finished table, so each operation starts with an empty stack and the stack
            // does not grow over the run.
            lua_settop(L, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
    g_lua.terminate();
}

void BM_OutfitPush(benchmark::State& state)
{
    g_lua.init();
    enableOutfitFeatures();
    const Outfit outfit = everyPart();
    for (auto _ : state) {
        for (int i = 0; i < kOperations; ++i) {
            luavalue_push(outfit);
            g_lua.pop();
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
    g_lua.terminate();
}

} // namespace

BENCHMARK(BM_FeatureBitset)->MinTime(0.5);
BENCHMARK(BM_FeatureGame)->MinTime(0.5);
BENCHMARK(BM_ModeFromServerArray)->MinTime(0.5);
BENCHMARK(BM_ModeFromServerGame)->MinTime(0.5);
BENCHMARK(BM_OutfitRawTable)->MinTime(0.5);
BENCHMARK(BM_OutfitPush)->MinTime(0.5);
