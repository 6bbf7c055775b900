// The player's outgoing messages: a step north written, framed (length and Adler-32) and handed on by the
// game protocol, against writing the same framed bytes into a reused vector with zlib's Adler-32 in the same
// run. The heap allocations of each are counted per message.
#include "allocationcounter.h"
#include "client/protocol/protocolgame.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

constexpr uint8_t kWalkNorth = 0x65;

void reportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/msg"] =
        benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
}

void BM_FramedStepAnchor(benchmark::State& state)
{
    std::vector<uint8_t> frame;
    frame.reserve(64);
    const long before = g_allocations;
    for (auto _ : state) {
        frame.clear();
        // Length and checksum in front of the one-byte body.
        frame.resize(6);
        frame.push_back(kWalkNorth);
        const uLong checksum = adler32(adler32(0, nullptr, 0), frame.data() + 6, 1);
        for (int i = 0; i < 4; ++i)
            frame[2 + i] = static_cast<uint8_t>(checksum >> (8 * i));
        const auto size = static_cast<uint16_t>(frame.size() - 2);
        frame[0] = static_cast<uint8_t>(size);
        frame[1] = static_cast<uint8_t>(size >> 8);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}

// No connection behind the protocol: the frame is built and dropped where the socket write would take it.
void BM_SendWalkNorth(benchmark::State& state)
{
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->enableChecksum();
    const long before = g_allocations;
    for (auto _ : state) {
        protocol->sendWalkNorth();
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FramedStepAnchor)->Iterations(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SendWalkNorth)->Iterations(100000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
