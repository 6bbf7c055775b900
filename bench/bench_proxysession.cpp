// A session receiving every data packet twice, as from two relays, with each pair of packets swapped: the
// session's receive rule against the bare std::map inserts and erases that it rests on, fed the same
// arrivals. The session's run reports its time as a ratio of the anchor's ("vs_anchor" below 1 means faster).

#include "framework/net/proxyruntime.h"
#include "framework/net/proxysession.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kPackets = 100'000;

double g_anchorSecondsPerRun = 0;

// Seconds per run of the loop body, measured around the whole loop.
double secondsPerRun(benchmark::State& state, std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(state.iterations());
}

struct Arrival
{
    uint32_t packetId;
    proxypackets::Packet frame;
};

// Pairs swapped (2, 1, 4, 3, ...); the second relay's copy of each pair follows a pair later.
std::vector<Arrival> arrivals()
{
    const auto frame = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0x03, 0x00, 0x1E, 0x01, 0x02});
    std::vector<Arrival> out;
    for (uint32_t first = 1; first + 1 <= kPackets; first += 2) {
        out.push_back({first + 1, frame});
        out.push_back({first, frame});
        if (first > 2) {
            out.push_back({first - 1, frame});
            out.push_back({first - 2, frame});
        }
    }
    return out;
}

void BM_AnchorMapAlone(benchmark::State& state)
{
    const auto input = arrivals();
    int64_t delivered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::map<uint32_t, proxypackets::Packet> received;
        uint32_t nextExpected = 1;
        for (const auto& [packetId, frame] : input) {
            if (packetId < nextExpected || !received.try_emplace(packetId, frame).second) continue;
            while (!received.empty() && received.begin()->first == nextExpected) {
                benchmark::DoNotOptimize(received.begin()->second);
                received.erase(received.begin());
                ++nextExpected;
                ++delivered;
            }
        }
    }
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
    g_anchorSecondsPerRun = secondsPerRun(state, start);
}

void BM_SessionOnPacket(benchmark::State& state)
{
    const auto input = arrivals();
    ProxyRuntime runtime{ProxySettings{}};
    int64_t delivered = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto session = std::make_shared<ProxySession>(
            runtime, 5, 7000, [&delivered](const proxypackets::Packet&) { ++delivered; }, nullptr);
        for (const auto& [packetId, frame] : input)
            session->onPacket(packetId, 0, frame);
    }
    benchmark::DoNotOptimize(delivered);
    if (g_anchorSecondsPerRun > 0) state.counters["vs_anchor"] = secondsPerRun(state, start) / g_anchorSecondsPerRun;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
}

} // namespace

BENCHMARK(BM_AnchorMapAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionOnPacket)->Unit(benchmark::kMillisecond);
