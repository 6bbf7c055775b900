// The light map: computing the pixels of 18 × 14 and 204 × 204 cells with 50 and 500 sources, with and without
// clouds, against a brute-force loop written here that tests every source against every cell. Every iteration
// runs both sides, so that a busy machine slows them alike; "vs_anchor" is the fastest computation over the
// fastest brute-force run, and both give the same pixels (checked before timing). A light view's changed frame
// reports the bytes it uploads.
#include "client/map/lightmap.h"
#include "client/map/lightview.h"
#include "drawpoolbench.h"
#include "fastestruns.h"
#include "framework/app/eventdispatcher.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Builds repeatable light scenes and measures two things on them: the speed of computing the light
// map and the bytes a light view uploads. sceneOf makes a LightScene from sizes and counts, and
// its input() wraps that scene for both computeLightMap and bruteForce. BM_LightMap runs the two
// once, compares their bytes and hands them to fastestRuns only when they agree.
// BM_LightViewChangedFrame feeds just the scene's sources to a LightView, draws it in the light
// pool and then collects the pool's texture uploads.
constexpr uint16_t kTile = 32;

struct LightScene
{
    Size size;
    float clouds;
    std::vector<LightSource> sources;
    // One entry per cell, row by row: the index in sources of the first source that may light the
    // cell. Sources before it are skipped.
    std::vector<size_t> firstSource;
    // One entry per cell; non-zero gives the cell the covered base colour and keeps clouds off it.
    std::vector<uint8_t> covered;

    LightMapInput input() const
    {
        return {size,        kTile,     Color(40, 40, 70, 255), Color(20, 20, 20, 255),
                clouds,      1'234'550, Point(900, 1100),       sources,
                firstSource, covered};
    }
};

// Sources spread over the map, a tenth of the cells covered and a tenth shaded part-way through the sources.
LightScene sceneOf(int width, int height, int sources, bool clouds)
{
    LightScene scene{Size(width, height), clouds ? 0.4f : 0.0f, {}, {}, {}};
    // The fixed seed gives the same scene for the same arguments on every run. The braces below
    // evaluate their elements left to right, so each draw lands in the same field everywhere.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be positive.
    const auto below = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    // Intensities run from 1 to 7 and colours from 1 to 215, the range bruteForce does not skip.
    // Positions are pixels inside the map, not cells.
    for (int i = 0; i < sources; ++i)
        scene.sources.push_back({static_cast<uint8_t>(1 + below(7)), static_cast<uint8_t>(1 + below(215)),
                                 below(width * kTile), below(height * kTile), 1.0f});
    const auto cells = static_cast<size_t>(width * height);
    scene.firstSource.assign(cells, 0);
    scene.covered.assign(cells, 0);
    for (size_t cell = 0; cell < cells; ++cell) {
        if (below(10) == 0) scene.covered[cell] = 1;
        // The index stays below the number of sources, so at least the last source still counts
        // for a shaded cell.
        if (below(10) == 0) scene.firstSource[cell] = static_cast<size_t>(below(sources));
    }
    return scene;
}

// Every cell against every source from its first index, as the light map reads when written plainly.
void bruteForce(const LightMapInput& in, std::vector<uint8_t>& pixels)
{
    const int width = in.mapSize.width();
    const int64_t t = in.tileSize;
    // 44,655,500 is the least common multiple of the wave periods 15500, 21500 and 33500, so
    // wrapping here leaves each time % period below unchanged.
    const int64_t time = in.cloudTime % 44'655'500;
    const auto ft = static_cast<float>(time);
    for (int y = 0; y < in.mapSize.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t index = static_cast<size_t>(y * width + x);
            const bool covered = in.coveredCells[index] != 0;
            const Color& base = covered ? in.coveredColor : in.globalColor;
            int rgb[3] = {static_cast<int>(base.r() * 255), static_cast<int>(base.g() * 255),
                          static_cast<int>(base.b() * 255)};
            if (!covered && in.cloudAmount > 0.0f) {
                // The pixels are compared byte for byte after truncation, so changing the order or
                // precision of this float arithmetic can make the two sides differ.
                const float u = static_cast<float>(x + in.worldOffset.x) + ft * 0.001f * 0.5f - ft / 950.0f;
                const float v =
                    static_cast<float>(y + in.worldOffset.y) + std::sin(ft * 0.001f / 120.0f) * 120.0f - ft / 10000.0f;
                const auto wave = [&](int64_t period, float kx, float ky, float amplitude) {
                    return std::sin(static_cast<float>(time % period) / static_cast<float>(period) * 6.28f + u * kx +
                                    v * ky) *
                           amplitude;
                };
                float s = wave(15500, 0.5f, 1.0f, 0.25f) + wave(21500, 0.25f, -0.25f, 0.5f) +
                          wave(33500, 0.125f, 0.25f, 1.0f);
                // Positive sums clamp to 0, so clouds only darken. A sum of -0.5 becomes -0.75,
                // which with a cloud amount of 0.4 gives a factor of 0.7; the darkest factor is
                // 0.6.
                s = std::clamp(s * 1.5f, -1.0f, 0.0f);
                const float factor = 1.0f + s * in.cloudAmount;
                for (int& channel : rgb)
                    channel = static_cast<int>(static_cast<float>(channel) * factor);
            }
            // Distances are measured from the cell's centre in pixels: cell 2 with 32-pixel tiles
            // gives 2 * 32 + 16 = 80.
            const int64_t cx = x * t + t / 2;
            const int64_t cy = y * t + t / 2;
            for (size_t s = in.cellFirstSource[index]; s < in.sources.size(); ++s) {
                const LightSource& source = in.sources[s];
                const int64_t dx = cx - source.x;
                const int64_t dy = cy - source.y;
                const int64_t d2 = dx * dx + dy * dy;
                // Comparing squares spares the root for cells out of reach. Intensity 3 reaches 3
                // * 32 = 96 pixels, so a squared distance above 9216 is dropped.
                if (d2 > static_cast<int64_t>(source.intensity) * source.intensity * t * t) continue;
                // Strength falls by 0.2 per tile of distance: intensity 3 one tile away gives (3 -
                // 1) * 0.2 = 0.4. Intensity 7 at its own centre gives 1.4, which is capped at 1
                // below.
                double strength =
                    (source.intensity - std::sqrt(static_cast<double>(d2)) / static_cast<double>(t)) * 0.2;
                if (strength < 0.01) continue;
                strength = std::min(strength, 1.0);
                if (source.color == 0 || source.color > 215) continue;
                // The colour is a three-digit number in base 6, each digit a step of 51. Colour 51
                // has the digits 1, 2, 3 and becomes 51, 102, 153.
                const float colour[3] = {static_cast<float>(source.color / 36 % 6 * 51) / 255.0f,
                                         static_cast<float>(source.color / 6 % 6 * 51) / 255.0f,
                                         static_cast<float>(source.color % 6 * 51) / 255.0f};
                // Taking the maximum instead of adding keeps channels within a byte and makes the
                // order of the sources irrelevant. Clouds have already darkened the base, so they
                // do not dim the sources.
                for (int c = 0; c < 3; ++c)
                    rgb[c] = std::max(rgb[c], static_cast<int>(static_cast<double>(colour[c]) * strength * 255.0));
            }
            uint8_t* pixel = &pixels[index * 4];
            pixel[0] = static_cast<uint8_t>(rgb[0]);
            pixel[1] = static_cast<uint8_t>(rgb[1]);
            pixel[2] = static_cast<uint8_t>(rgb[2]);
            pixel[3] = 255;
        }
    }
}

void BM_LightMap(benchmark::State& state)
{
    const LightScene scene = sceneOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                     static_cast<int>(state.range(2)), state.range(3) != 0);
    const LightMapInput input = scene.input();
    // Four bytes per cell. bruteForce writes by index and never resizes, so its buffer needs the
    // full size beforehand.
    std::vector<uint8_t> computed(static_cast<size_t>(scene.size.width() * scene.size.height()) * 4);
    std::vector<uint8_t> brute(computed.size());
    computeLightMap(input, computed);
    bruteForce(input, brute);
    if (computed != brute) {
        state.SkipWithError("the light map and the brute force differ");
        return;
    }
    const auto [lightMap, anchor] = fastestRuns(
        state,
        [&] {
            computeLightMap(input, computed);
            benchmark::DoNotOptimize(computed.data());
        },
        [&] {
            bruteForce(input, brute);
            benchmark::DoNotOptimize(brute.data());
        });
    // Below 1 means the light map is faster than the brute force.
    state.counters["vs_anchor"] = lightMap / anchor;
    state.counters["us_light_map"] = lightMap * 1e6;
}

// A light view's frame whose light moved: the whole light map is computed and uploaded once.
void BM_LightViewChangedFrame(benchmark::State& state)
{
    static DrawPoolBench pools;
    g_mainDispatcher.init();
    const Size cells(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto view = std::make_shared<LightView>(Size(-1, -1));
    view->setGlobalLight(Color(40, 40, 70, 255), 40);
    view->resize(cells, kTile);
    const LightScene scene = sceneOf(cells.width(), cells.height(), 50, false);
    const Rect source(0, 0, cells.width() * kTile, cells.height() * kTile);
    std::vector<TextureUpload> uploads;
    size_t bytes = 0;
    int frames = 0;
    for (auto _ : state) {
        ++frames;
        g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
            view->clear();
            // Odd frames shift every source one pixel to the right and even frames put it back, so
            // no two consecutive frames have the same lights.
            for (const LightSource& light : scene.sources)
                view->addLightSource(Point(light.x + frames % 2, light.y), {light.intensity, light.color}, 1.0f);
            view->draw(Rect(0, 0, 800, 600), source);
        });
        g_drawPool.get(DrawPoolType::LIGHT)->takeTextureUploads(uploads);
        for (const TextureUpload& upload : uploads)
            bytes += upload.pixels.size();
        // Emptied after counting, so that one frame's uploads are not added again with the next.
        uploads.clear();
    }
    state.counters["upload_bytes_per_frame"] = static_cast<double>(bytes) / frames;
    g_mainDispatcher.shutdown();
}

} // namespace

// The argument order must match state.range(0) to state.range(3). The product gives four small
// rows, and the four large ones are listed singly.
BENCHMARK(BM_LightMap)
    ->ArgNames({"w", "h", "sources", "clouds"})
    ->ArgsProduct({{18}, {14}, {50, 500}, {0, 1}})
    ->Args({204, 204, 50, 0})
    ->Args({204, 204, 50, 1})
    ->Args({204, 204, 500, 0})
    ->Args({204, 204, 500, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightViewChangedFrame)
    ->ArgNames({"w", "h"})
    ->Args({18, 14})
    ->Args({204, 204})
    ->Unit(benchmark::kMicrosecond);
