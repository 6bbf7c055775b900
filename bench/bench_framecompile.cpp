// Compiling a recording of 10,000 textured rects (60,000 vertices) into a frame program, beside the floor of
// that work: copying the same coordinates and hashing the same bytes with FNV-1a.
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/frame/framecompiler.h"

#include <benchmark/benchmark.h>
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

void BM_CompileProgram(benchmark::State& state)
{
    const Recording recording;
    CompileSource source;
    source.poolType = static_cast<uint8_t>(DrawPoolType::CREATURE_INFORMATION);
    source.objects = &recording.objects;
    source.screenSize = Size(800, 600);
    PoolProgram program;
    for (auto _ : state) {
        compileProgram(source, program);
        benchmark::DoNotOptimize(program.signature);
    }
}
BENCHMARK(BM_CompileProgram);

void BM_AnchorCopyAndHashCoordinates(benchmark::State& state)
{
    const Recording recording;
    std::vector<float> positions;
    std::vector<float> texels;
    for (auto _ : state) {
        positions.clear();
        texels.clear();
        uint64_t hash = 0xcbf29ce484222325ULL;
        for (const DrawObject& object : recording.objects) {
            const VertexArray& vertices = object.coords->getVertexArray();
            const VertexArray& coords = object.coords->getTextureCoordArray();
            const size_t offset = positions.size();
            positions.resize(offset + vertices.size());
            std::memcpy(positions.data() + offset, vertices.data(), vertices.size() * sizeof(float));
            texels.resize(offset + coords.size());
            std::memcpy(texels.data() + offset, coords.data(), coords.size() * sizeof(float));
            const auto* bytes = reinterpret_cast<const unsigned char*>(vertices.data());
            for (size_t byte = 0; byte < vertices.size() * sizeof(float); ++byte) {
                hash ^= bytes[byte];
                hash *= 0x100000001b3ULL;
            }
        }
        benchmark::DoNotOptimize(hash);
    }
}
BENCHMARK(BM_AnchorCopyAndHashCoordinates);

} // namespace
