// Recording 100,000 textured rects into the interface pool and into the grouping pool over the map, each
// against appending the same 12 position and 12 texture-coordinate floats per rect to a plain vector. Every
// iteration runs a frame of both, so that a busy machine slows them alike; "vs_vector" is the fastest pool
// frame over the fastest vector frame, "allocs_per_frame" the heap allocations of one frame after warm-up. The
// publication rows take frames while another thread publishes frames of 10 or 10,000 objects: the longest take is
// bounded by how long the release holds the lock.
#include "allocationcounter.h"
#include "framework/core/clock.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kRects = 100'000;

Rect destOf(int i)
{
    return Rect((i % 400) * 2, (i / 400) * 2, 32, 32);
}

struct Pools
{
    Pools()
    {
        g_clock.set(1'000'000);
        g_drawPool.init();
    }
    ~Pools() { g_drawPool.terminate(); }
};

Pools& pools()
{
    static Pools started;
    return started;
}

template <typename Frame> double secondsOf(Frame frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

void appendToVector(std::vector<float>& floats)
{
    floats.clear();
    for (int i = 0; i < kRects; ++i) {
        const Rect dest = destOf(i);
        const auto left = static_cast<float>(dest.x1);
        const auto top = static_cast<float>(dest.y1);
        const auto right = static_cast<float>(dest.x2 + 1);
        const auto bottom = static_cast<float>(dest.y2 + 1);
        const float quad[12] = {left, top, right, top, left, bottom, left, bottom, right, top, right, bottom};
        const float source[12] = {0, 0, 32, 0, 0, 32, 0, 32, 32, 0, 32, 32};
        floats.insert(floats.end(), quad, quad + 12);
        floats.insert(floats.end(), source, source + 12);
    }
    benchmark::DoNotOptimize(floats.data());
}

void recordRects(benchmark::State& state, DrawPoolType type)
{
    pools();
    const auto texture = std::make_shared<Texture>();
    DrawPool& pool = *g_drawPool.get(type);
    const auto frame = [&] {
        g_drawPool.preDraw(type, [&] {
            for (int i = 0; i < kRects; ++i)
                g_drawPool.addTexturedRect(destOf(i), texture, Rect(0, 0, 32, 32));
        });
        // As the main thread would, so that the lists keep rotating.
        pool.takeNewFrame();
        g_clock.set(g_clock.micros() + 200'000);
    };
    std::vector<float> floats;
    for (int warmUp = 0; warmUp < 4; ++warmUp) {
        frame();
        appendToVector(floats);
    }
    const long before = g_allocations.load();
    frame();
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before);

    double poolFastest = 1e30;
    double vectorFastest = 1e30;
    for (auto _ : state) {
        poolFastest = std::min(poolFastest, secondsOf(frame));
        vectorFastest = std::min(vectorFastest, secondsOf([&] { appendToVector(floats); }));
    }
    state.counters["vs_vector"] = poolFastest / vectorFastest;
}

void BM_RecordForeground(benchmark::State& state)
{
    recordRects(state, DrawPoolType::FOREGROUND);
}

void BM_RecordForegroundMap(benchmark::State& state)
{
    recordRects(state, DrawPoolType::FOREGROUND_MAP);
}

void BM_TakeWhilePublishing(benchmark::State& state)
{
    pools();
    const auto objects = static_cast<int>(state.range(0));
    DrawPool& pool = *g_drawPool.get(DrawPoolType::LIGHT);
    std::atomic<bool> publishing{true};
    // Alternating colours keep every rect an object of its own.
    std::thread recorder([&] {
        while (publishing) {
            g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
                for (int i = 0; i < objects; ++i)
                    g_drawPool.addFilledRect(destOf(i), i % 2 ? Color(255, 0, 0, 255) : Color(0, 0, 255, 255));
            });
        }
    });
    std::vector<double> takes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pool.takeNewFrame();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        takes.push_back(elapsed.count());
    }
    publishing = false;
    recorder.join();
    std::sort(takes.begin(), takes.end());
    state.counters["take_median_ns"] = takes[takes.size() / 2];
    state.counters["take_p999_ns"] = takes[takes.size() * 999 / 1000];
    state.counters["take_max_ns"] = takes.back();
}

} // namespace

BENCHMARK(BM_RecordForeground)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_RecordForegroundMap)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TakeWhilePublishing)->Arg(10)->Arg(10'000)->Unit(benchmark::kNanosecond)->Iterations(200'000);
