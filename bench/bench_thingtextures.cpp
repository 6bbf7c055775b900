// Thing-type textures. Drawing: 100,000 frames of a built type into the map pool through ThingType::draw,
// against recording the same rectangles with the bare addTexturedRect; each iteration runs a frame of both,
// "ns_per_draw" is the fastest draw frame per draw, "vs_rect" the fastest draw frame over the fastest bare
// frame. Scale2x: the per-cell Scale2x of a 1024 x 1024 atlas of 64-pixel cells, against copying the bytes
// it writes with memcpy; "scale2x_mpx_s" counts source pixels per second of the fastest run.
#include "client/game/gameconfig.h"
#include "client/things/cellwisescale2x.h"
#include "client/things/thingtype.h"
#include "drawpoolbench.h"
#include "framework/core/clock.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

constexpr int kDraws = 100'000;

Point destOf(int i)
{
    return Point((i % 400) * 2, (i / 400) * 2);
}

void BM_DrawAgainstTexturedRect(benchmark::State& state)
{
    static DrawPoolBench pools;
    // A 1 x 1 item whose frame shows (4, 6) to (23, 27) of its cell.
    auto type = loadedThingType(5, ThingCategoryItem);
    const TexturePtr texture = std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32)));
    const Rect visible(4, 6, 20, 22);
    ThingTypePeer(*type)
        .layout(Size(1, 1), 1, 1, 1, 1, 1)
        .atlas(0, {texture, 1, {{visible, Rect(0, 0, 32, 32), Point(4, 6)}}});
    DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
    const auto frame = [&](auto draw) {
        g_drawPool.preDraw(DrawPoolType::MAP, [&] {
            for (int i = 0; i < kDraws; ++i)
                draw(i);
        });
        pool.takeNewFrame();
        g_clock.set(g_clock.micros() + 200'000);
    };
    const auto drawThings = [&] { frame([&](int i) { type->draw(destOf(i), 0, 0, 0, 0, 0, Color::white); }); };
    const auto drawRects = [&] {
        frame([&](int i) {
            const Point dest = destOf(i);
            g_drawPool.addTexturedRect(Rect(dest.x + 4, dest.y + 6, 20, 22), texture, visible, Color::white);
        });
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        drawThings();
        drawRects();
    }
    const auto [thingsFastest, rectsFastest] = fastestRuns(state, drawThings, drawRects);
    state.counters["ns_per_draw"] = thingsFastest * 1e9 / kDraws;
    state.counters["rect_ns_per_draw"] = rectsFastest * 1e9 / kDraws;
    state.counters["vs_rect"] = thingsFastest / rectsFastest;
}

// Flat areas with edges and a few diagonals in each cell, as sprites have.
ImagePtr atlasImage()
{
    auto image = std::make_shared<Image>(Size(1024, 1024));
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            const int cx = x % 64, cy = y % 64;
            const uint32_t pixel = cx + cy < 40 ? 0xff2040c0u
                                                : (cx > cy             ? 0xff80a020u
                                                   : (cx * 7 + cy) % 5 ? 0
                                                                       : 0xff0000ffu);
            image->setPixel(x, y, pixel);
        }
    return image;
}

void BM_Scale2xAgainstMemcpy(benchmark::State& state)
{
    const ImagePtr atlas = atlasImage();
    std::vector<uint8_t> copy(atlas->getPixels().size() * 4);
    const auto copyOutput = [&] {
        // The bytes Scale2x writes, from the source four times over.
        const size_t bytes = atlas->getPixels().size();
        for (int i = 0; i < 4; ++i)
            std::memcpy(copy.data() + bytes * i, atlas->getPixelData(), bytes);
        benchmark::DoNotOptimize(copy.data());
    };
    double scaleFastest = 1e30;
    double copyFastest = 1e30;
    for (auto _ : state) {
        scaleFastest =
            std::min(scaleFastest, secondsOf([&] { benchmark::DoNotOptimize(cellwiseScale2x(*atlas, Size(64, 64))); }));
        copyFastest = std::min(copyFastest, secondsOf(copyOutput));
    }
    state.counters["scale2x_mpx_s"] = 1024.0 * 1024.0 / scaleFastest / 1e6;
    state.counters["memcpy_mpx_s"] = 1024.0 * 1024.0 / copyFastest / 1e6;
    state.counters["vs_memcpy"] = scaleFastest / copyFastest;
}

} // namespace

BENCHMARK(BM_DrawAgainstTexturedRect)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Scale2xAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(30);
