// Compiling a recording of 10,000 textured rects (60,000 vertices) into a frame program, beside the floor of
// that work: copying the same coordinates into one buffer and hashing what the compiler hashes of them, the
// positions and the texture coordinates of each object, with FNV-1a over 64-bit words (one vertex each). The
// "vs_anchor" counter is the compile's mean time over the anchor's.
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/frame/framecompiler.h"
#include "wordhash.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kObjects = 10'000;

struct Recording
{
    DrawPool pool{DrawPoolType::CREATURE_INFORMATION};
    std::vector<DrawObject> objects;

    Recording()
    {
        objects.reserve(kObjects);
        for (int index = 0; index < kObjects; ++index) {
            DrawObject& object = objects.emplace_back();
            object.coords = pool.getCoordsBuffer();
            const int x = index % 100 * 8;
            const int y = index / 100 * 6;
            object.coords->addRect(Rect(x, y, 8, 6), Rect(index % 16 * 8, 0, 8, 6));
            object.state.textureUniqueId = 70000 + static_cast<uint32_t>(index % 7);
            object.state.color = Color(static_cast<uint32_t>(index) | 0xFF000000u);
        }
    }
};

double g_anchorSeconds = 0;

// The mean seconds of one run of the work, over the benchmark's iterations.
template <typename Work> double meanSecondsOf(benchmark::State& state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(state.iterations());
}

// Out of line, so that callgrind can count one run alone: --toggle-collect='*copyAndHashCoordinates*'.
__attribute__((noinline)) uint64_t copyAndHashCoordinates(const Recording& recording, std::vector<float>& positions,
                                                          std::vector<float>& texels)
{
    positions.clear();
    texels.clear();
    uint64_t hash = 0;
    for (const DrawObject& object : recording.objects) {
        const VertexArray& vertices = object.coords->getVertexArray();
        const VertexArray& coords = object.coords->getTextureCoordArray();
        const size_t offset = positions.size();
        positions.resize(offset + vertices.size());
        std::memcpy(positions.data() + offset, vertices.data(), vertices.size() * sizeof(float));
        texels.resize(offset + coords.size());
        std::memcpy(texels.data() + offset, coords.data(), coords.size() * sizeof(float));
        hash ^= fnvOfWords(vertices.data(), vertices.size()) + (hash << 6);
        hash ^= fnvOfWords(coords.data(), coords.size()) + (hash << 6);
    }
    return hash;
}

void BM_AnchorCopyAndHashCoordinates(benchmark::State& state)
{
    const Recording recording;
    std::vector<float> positions;
    std::vector<float> texels;
    g_anchorSeconds =
        meanSecondsOf(state, [&] { benchmark::DoNotOptimize(copyAndHashCoordinates(recording, positions, texels)); });
}
BENCHMARK(BM_AnchorCopyAndHashCoordinates);

void BM_CompileProgram(benchmark::State& state)
{
    const Recording recording;
    CompileSource source;
    source.poolType = static_cast<uint8_t>(DrawPoolType::CREATURE_INFORMATION);
    source.objects = &recording.objects;
    source.screenSize = Size(800, 600);
    PoolProgram program;
    const double seconds = meanSecondsOf(state, [&] {
        compileProgram(source, program);
        benchmark::DoNotOptimize(program.signature);
    });
    if (g_anchorSeconds > 0) state.counters["vs_anchor"] = seconds / g_anchorSeconds;
}
BENCHMARK(BM_CompileProgram);

} // namespace
