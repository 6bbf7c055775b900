// The sprite animator: 10,000 getPhase calls per frame (lock included) against a hand-written stepper over the
// same durations in an array, and the 8-bit palette's colours against a table of all 216, in the same run.
#include "client/game-objects/animator.h"
#include "framework/core/clock.h"
#include "framework/geometry/color.h"
#include "support/animatorpeer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCallsPerFrame = 10'000;
constexpr int64_t kFrameMicros = 16'667;
const std::vector<Animator::PhaseDuration> kDurations = {{100, 100}, {120, 120}, {80, 80}, {200, 200}};

// The same timing stepped by hand: phases repeat forever, the overshoot taken from the next phase.
struct PlainStepper
{
    std::array<uint16_t, 4> durations{100, 120, 80, 200};
    int phase = 0;
    int left = 0;
    int64_t last = 0;

    int get(int64_t now)
    {
        if (now == last) return phase;
        const auto elapsed = static_cast<int32_t>(now - last);
        if (elapsed < left) {
            left -= elapsed;
        } else {
            const int next = (phase + 1) % static_cast<int>(durations.size());
            const int remaining = durations[next] + left - elapsed;
            phase = next;
            left = remaining > 0 ? remaining : 0;
        }
        last = now;
        return phase;
    }
};

void BM_AnimatorGetPhase(benchmark::State& state)
{
    Animator animator;
    AnimatorPeer::fill(animator, kDurations, false, 0);
    int64_t now = 1'000'000'000;
    for (auto _ : state) {
        now += kFrameMicros;
        g_clock.set(now);
        int sum = 0;
        for (int i = 0; i < kCallsPerFrame; ++i)
            sum += animator.getPhase();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerFrame);
}
BENCHMARK(BM_AnimatorGetPhase);

void BM_PlainPhaseStepper(benchmark::State& state)
{
    PlainStepper stepper;
    int64_t now = 1'000'000'000;
    for (auto _ : state) {
        now += kFrameMicros;
        g_clock.set(now);
        int sum = 0;
        for (int i = 0; i < kCallsPerFrame; ++i) {
            // Read the clock per call as the animator does, and keep the stepper's state in memory.
            benchmark::DoNotOptimize(&stepper);
            sum += stepper.get(g_clock.millis());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerFrame);
}
BENCHMARK(BM_PlainPhaseStepper);

void BM_From8bit(benchmark::State& state)
{
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int index = 0; index < 216; ++index) {
            benchmark::DoNotOptimize(index);
            sum += Color::from8bit(index, 1.0f).rgba();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 216);
}
BENCHMARK(BM_From8bit);

void BM_PaletteTable(benchmark::State& state)
{
    std::array<Color, 216> table;
    for (int index = 0; index < 216; ++index)
        table[static_cast<size_t>(index)] = Color::from8bit(index, 1.0f);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int index = 0; index < 216; ++index) {
            benchmark::DoNotOptimize(index);
            sum += table[static_cast<size_t>(index)].rgba();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 216);
}
BENCHMARK(BM_PaletteTable);

} // namespace
