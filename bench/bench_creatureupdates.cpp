// The creature updates and the speech modes, each beside the plainest code doing the same work in the same run:
// a 64 KiB frame of 10,900 health updates for 1,000 known creatures through the dispatcher, against a hand loop
// that copies the same fields out of the bytes, finds each creature in an absl::flat_hash_map and calls the same
// setter, once without a Lua handler and once with one on every creature; and the translation of the server's
// mode byte that every 0xAA message makes, against a 256-entry table. The "vs_hash_map" and "vs_table" counters
// are the work's time over its anchor's.
#include "benchmessage.h"
#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/messagemode.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/net/inputmessage.h"
#include "support/thingtypepeer.h"

#include <absl/container/flat_hash_map.h>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCreatures = 1'000;
constexpr int kUpdates = 10'900;
constexpr uint32_t kFirstCreatureId = 0x40000000;
constexpr uint8_t kHealthOpcode = 0x8C;
constexpr int kTranslations = 1'000'000;

std::vector<CreaturePtr>& creatures()
{
    static std::vector<CreaturePtr> made;
    return made;
}

void setUpOnce()
{
    static const bool done = [] {
        startClientBench();
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 4);
        g_game.setClientVersion(1098);
        g_game.setProtocolVersion(1098);
        // The game start belongs to the enter-game message, so that a frame of updates starts nothing.
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        for (int i = 0; i < kCreatures; ++i) {
            auto creature = std::make_shared<Creature>();
            creature->setId(kFirstCreatureId + i);
            g_map.addCreature(creature);
            creatures().push_back(creature);
        }
        return true;
    }();
    (void)done;
}

// 10,900 updates of six bytes each, the creatures in turn; the percents differ between the two frames, so that
// every update is a change.
std::array<std::string, 2> healthFrames()
{
    std::array<std::string, 2> frames;
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < kUpdates; ++i)
            frames[frame] += wire::u8(kHealthOpcode) + wire::u32(kFirstCreatureId + i % kCreatures) +
                             wire::u8(static_cast<uint8_t>(1 + (i + frame * 7) % 100));
    }
    return frames;
}

void measureHealthUpdates(benchmark::State& state)
{
    const std::array<std::string, 2> frames = healthFrames();
    absl::flat_hash_map<uint32_t, CreaturePtr> known;
    for (const CreaturePtr& creature : creatures()) known.emplace(creature->getId(), creature);
    const auto protocol = std::make_shared<ProtocolGame>();
    // Work and anchor take the frames in turn, so that each update changes the percent the other one left.
    int turn = 0;
    const auto [work, anchor] = fastestRuns(
        state,
        [&] {
            const std::string& frame = frames[turn++ % 2];
            protocol->parseMessage(messageOf(frame));
        },
        [&] {
            // The same copy into a message as the work makes, then the bytes read in place.
            const std::string& frame = frames[turn++ % 2];
            benchmark::DoNotOptimize(messageOf(frame));
            const auto* at = reinterpret_cast<const uint8_t*>(frame.data());
            for (int i = 0; i < kUpdates; ++i, at += 6) {
                uint32_t id;
                std::memcpy(&id, at + 1, sizeof(id));
                const auto found = known.find(id);
                if (found != known.end()) found->second->setHealthPercent(at[5]);
            }
        });
    state.counters["vs_hash_map"] = work / anchor;
    state.counters["updates_per_frame"] = kUpdates;
}

void BM_HealthUpdatesWithoutHandler(benchmark::State& state)
{
    setUpOnce();
    measureHealthUpdates(state);
}

void BM_HealthUpdatesWithHandler(benchmark::State& state)
{
    setUpOnce();
    g_lua.runBuffer("healthSeen = 0 function healthChanged(creature, percent) healthSeen = healthSeen + 1 end",
                    "bench");
    for (const CreaturePtr& creature : creatures()) {
        luavalue_push(creature);
        g_lua.getGlobal("healthChanged");
        g_lua.setField("onHealthPercentChange", -2);
        g_lua.pop();
    }
    measureHealthUpdates(state);
}

// Every byte the server sends for a mode at protocol version 1098, in turn.
std::vector<uint8_t> serverModeBytes()
{
    std::vector<uint8_t> bytes;
    for (uint8_t mode = 0; mode < Mwk::LastMessageMode; ++mode)
        if (const uint8_t byte = ProtocolGame::translateMessageModeToServer(mode); byte != Mwk::MessageInvalid)
            bytes.push_back(byte);
    return bytes;
}

void BM_ModeTranslationFromServer(benchmark::State& state)
{
    setUpOnce();
    const std::vector<uint8_t> bytes = serverModeBytes();
    std::array<uint8_t, 256> table{};
    table.fill(Mwk::MessageInvalid);
    for (int byte = 255; byte >= 0; --byte)
        table[byte] = ProtocolGame::translateMessageModeFromServer(static_cast<uint8_t>(byte));
    const auto [work, anchor] = fastestRuns(
        state,
        [&] {
            unsigned sum = 0;
            for (int i = 0; i < kTranslations; ++i)
                sum += ProtocolGame::translateMessageModeFromServer(bytes[i % bytes.size()]);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            unsigned sum = 0;
            for (int i = 0; i < kTranslations; ++i) sum += table[bytes[i % bytes.size()]];
            benchmark::DoNotOptimize(sum);
        });
    state.counters["ns_per_translation"] = work / kTranslations * 1e9;
    state.counters["vs_table"] = work / anchor;
}

} // namespace

BENCHMARK(BM_HealthUpdatesWithoutHandler)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_HealthUpdatesWithHandler)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ModeTranslationFromServer)->Unit(benchmark::kMillisecond)->Iterations(20);
