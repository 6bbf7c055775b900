// Loading one satellite chunk as the first draw does (a 512 x 512 x 32-bit BMP in an LZMA-alone stream behind its
// 32-byte prefix: decompressed in 64 KiB steps, then decoded to RGBA) against a bare liblzma decode of the same
// stream into a buffer of the right size (goal: at most 1.2 times the anchor). "ms" is set against the 4.2 ms frame
// budget, since a chunk is loaded while the interface pool is recorded.
#include "client/map/satellitemap.h"
#include "fastestruns.h"
#include "framework/graphics/image.h"
#include "support/satellitechunks.h"

#include <benchmark/benchmark.h>
#include <lzma.h>
#include <string>
#include <vector>

namespace {

// A picture that compresses as terrain does, neither flat nor noise.
const std::string& chunk()
{
    static const std::string file = chunkFile(writeBmp({}, [](int x, int y) -> uint32_t {
        return 0xFF000000u | static_cast<uint32_t>((x / 8) * 37 % 256) << 16 |
               static_cast<uint32_t>((y / 8) * 53 % 256) << 8 | static_cast<uint32_t>((x ^ y) & 0x1F);
    }));
    return file;
}

[[gnu::noinline]] size_t ourLoad()
{
    const std::vector<uint8_t> bmp = SatelliteMap::decompressLzma(chunk());
    const ImagePtr image =
        SatelliteMap::decodeBmp(std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
    return image ? image->getPixelCount() : 0;
}

[[gnu::noinline]] size_t bareDecode()
{
    static std::vector<uint8_t> out(512 * 512 * 4 + 2048);
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK) return 0;
    stream.next_in = reinterpret_cast<const uint8_t*>(chunk().data()) + 32;
    stream.avail_in = chunk().size() - 32;
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const size_t produced = lzma_code(&stream, LZMA_FINISH) == LZMA_STREAM_END ? stream.total_out : 0;
    lzma_end(&stream);
    benchmark::DoNotOptimize(out.data());
    return produced;
}

void BM_SatelliteChunkLoad(benchmark::State& state)
{
    benchmark::DoNotOptimize(chunk().size()); // made before anything is measured
    size_t pixels = 0;
    size_t bytes = 0;
    const auto [ours, anchor] = fastestRuns(
        state, [&] { pixels = ourLoad(); }, [&] { bytes = bareDecode(); });
    if (pixels != 512 * 512 || bytes == 0) state.SkipWithError("the chunk did not load");
    state.counters["vs_anchor"] = ours / anchor;
    state.counters["ms"] = ours * 1e3;
    state.counters["of_frame_budget"] = ours * 1e3 / 4.2;
}

} // namespace

BENCHMARK(BM_SatelliteChunkLoad)->Unit(benchmark::kMillisecond);
