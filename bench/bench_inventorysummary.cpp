// The action bar's inventory summary beside the plainest code doing the same work in the same run: a message of
// 10,000 entries at protocol version 1500 (amounts of one, two and four bytes) through the dispatcher, into the
// local player, against a hand loop that reads the same fields in place, applies the same tier rule and sums
// the amounts per (id, tier) into an absl::flat_hash_map. Once with the entries in key order, once shuffled.
// The "vs_hash_map" counter is the work's time over its anchor's; "ms" is the work's own time.
#include "benchmessage.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirebytes.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "clientbench.h"
#include "fastestruns.h"
#include "framework/net/inputmessage.h"
#include "support/thingtypepeer.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEntries = 10'000;
constexpr uint16_t kItemTypes = 6'000;
constexpr uint8_t kSummaryOpcode = 0xF5;

void setUpOnce()
{
    static const bool done = [] {
        startClientBench();
        // Every fourth item type has an upgrade class, so that its tiers count apart.
        ThingTypeManagerPeer::fill(ThingCategoryItem, kItemTypes, [](ThingTypePeer& peer, uint16_t id) {
            if (id % 4 == 0) peer.classification(2);
        });
        g_game.setClientVersion(1500);
        g_game.setProtocolVersion(1500);
        g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
        g_game.setLocalPlayer(std::make_shared<LocalPlayer>());
        return true;
    }();
    (void)done;
}

struct Entry
{
    uint16_t id;
    uint8_t tier;
    uint32_t amount;
};

// 10,000 entries over about 5,000 item ids, a few tiers each, some keys twice; amounts of every width.
std::vector<Entry> entries(bool keyOrder)
{
    std::mt19937 random(80);
    std::vector<Entry> made;
    for (int i = 0; i < kEntries; ++i) {
        const auto id = static_cast<uint16_t>(1 + random() % (kItemTypes - 1));
        const auto tier = static_cast<uint8_t>(random() % 4);
        const uint32_t widths[] = {0x3F, 0x3FFF, 0xFFFFFF};
        made.push_back({id, tier, static_cast<uint32_t>(random() % (widths[i % 3] + 1))});
    }
    if (keyOrder)
        std::sort(made.begin(), made.end(),
                  [](const Entry& a, const Entry& b) { return std::pair(a.id, a.tier) < std::pair(b.id, b.tier); });
    return made;
}

std::string amountBytes(uint32_t amount)
{
    if (amount < 0x40) return wire::u8(static_cast<uint8_t>(amount));
    if (amount < 0x4000) return wire::u8(static_cast<uint8_t>(0x40 + (amount >> 8))) + wire::u8(amount & 0xFF);
    return wire::u8(0x80) + wire::u8(static_cast<uint8_t>(amount >> 16)) + wire::u8((amount >> 8) & 0xFF) +
           wire::u8(amount & 0xFF);
}

std::string summaryMessage(const std::vector<Entry>& list)
{
    std::string bytes = wire::u8(kSummaryOpcode) + wire::u16(static_cast<uint16_t>(list.size()));
    for (const Entry& entry : list)
        bytes += wire::u16(entry.id) + wire::u8(entry.tier) + amountBytes(entry.amount);
    return bytes;
}

struct KeyHash
{
    size_t operator()(const std::pair<uint16_t, uint8_t>& key) const
    {
        return absl::Hash<uint32_t>()(static_cast<uint32_t>(key.first) << 8 | key.second);
    }
};

// The same fields read in place, the same tier rule and a saturating sum per key.
size_t handLoop(const std::string& bytes)
{
    absl::flat_hash_map<std::pair<uint16_t, uint8_t>, uint32_t, KeyHash> sums;
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) + 3;
    for (int i = 0; i < kEntries; ++i) {
        const auto id = static_cast<uint16_t>(at[0] | at[1] << 8);
        uint8_t tier = at[2];
        const uint8_t first = at[3];
        uint32_t amount;
        if (first < 0x40) {
            amount = first;
            at += 4;
        } else if (first < 0x80) {
            amount = static_cast<uint32_t>(first - 0x40) << 8 | at[4];
            at += 5;
        } else {
            amount = static_cast<uint32_t>(at[4]) << 16 | static_cast<uint32_t>(at[5]) << 8 | at[6];
            at += 7;
        }
        const ThingType* type = g_things.getRawThingType(id, ThingCategoryItem);
        if (!type || type->getClassification() == 0) tier = 0;
        uint32_t& sum = sums[{id, tier}];
        const uint64_t total = uint64_t{sum} + amount;
        sum = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
    }
    return sums.size();
}

void measureSummary(benchmark::State& state, bool keyOrder)
{
    setUpOnce();
    const std::string bytes = summaryMessage(entries(keyOrder));
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto [work, anchor] = fastestRuns(
        state, [&] { protocol->parseMessage(messageOf(bytes)); },
        [&] {
            // The same copy into a message as the work makes.
            benchmark::DoNotOptimize(messageOf(bytes));
            benchmark::DoNotOptimize(handLoop(bytes));
        });
    state.counters["vs_hash_map"] = work / anchor;
    state.counters["ms"] = work * 1e3;
}

void BM_InventorySummaryInKeyOrder(benchmark::State& state)
{
    measureSummary(state, true);
}

void BM_InventorySummaryShuffled(benchmark::State& state)
{
    measureSummary(state, false);
}

} // namespace

BENCHMARK(BM_InventorySummaryInKeyOrder)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_InventorySummaryShuffled)->Unit(benchmark::kMillisecond)->Iterations(200);
