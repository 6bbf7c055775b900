// The game screen's frame and picture.
//
// BM_LogicIteration: one logic iteration of the game screen as the client's hooks run it, one after the other on
// this thread: the preparation, the light pool (when the client says it needs drawing, as the logic loop asks),
// the texts pool (with the creature information), the map pool and the interface pool, with the map widget
// showing a view of 15 x 11 squares over eight floors of five things a square and 50 creatures, none of which
// gives light, under a dark world light. Its anchor is the budget of an iteration at 240 a second (4.2 ms): "ms"
// is the median iteration, "vs_budget" its share of the budget, "share_*" each step's share of the median.
// BM_LogicIterationInDaylight: the same under a full world light, where the light pool is not drawn.
//
// BM_MapScreenshotAgainstLibpng: the map's picture of 1,280 x 1,024 pixels, read back from the map pool's frame
// buffer through the render backend and encoded as the screenshot's pool task encodes it, against libpng encoding
// the same pixels at the same zlib level (9). Every iteration runs both; "vs_libpng" is the fastest picture over
// the fastest encoding.
#include "client/game-objects/client.h"
#include "client/game-objects/item.h"
#include "client/game-objects/monster.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "client/things/thingtypemanager.h"
#include "client/widgets/uimap.h"
#include "fastestruns.h"
#include "framework/core/clock.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/png/pngwriter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/frame/renderframe.h"
#include "framework/render/renderregistry.h"
#include "framework/ui/uimanager.h"
#include "graphicsbench.h"
#include "support/gamestatescope.h"
#include "support/thingtypepeer.h"

#include <GL/glew.h>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <png.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const Position kCamera{1000, 1000, 7};
constexpr int kThingsPerSquare = 5;
constexpr int kCreatures = 50;
constexpr double kBudgetMs = 1000.0 / 240.0;
enum BenchLook : uint16_t
{
    kGroundLook = 1,
    kThingLook,
    kLookCount
};
constexpr uint16_t kFigureLook = 1;

// One frame of 32 x 32 of one colour on a texture of its own.
void shapeLook(ThingTypePeer& peer, uint64_t flags, uint32_t rgba)
{
    const std::vector<uint32_t> pixels(32 * 32, rgba);
    const Rect frame(0, 0, 32, 32);
    peer.layout({1, 1}, 1, 1, 1, 1, 1)
        .flags(flags)
        .atlas(0, {std::make_shared<Texture>(
                       std::make_shared<Image>(Size(32, 32), 4, reinterpret_cast<const uint8_t*>(pixels.data()))),
                   1,
                   {FrameRect{frame, frame, Point()}}});
}

// The window's graphics context and the draw pools on it with their render backend, once per executable.
bool startGameScreenGraphics()
{
    static const bool started = [] {
        if (!startBenchGraphics()) return false;
        g_drawPool.init();
        std::atexit([] { g_drawPool.terminate(); });
        return true;
    }();
    return started;
}

// The game screen online with its map widget over the benchmark map, kept for the executable's life.
struct GameScreenBench
{
    GameScreenBench()
    {
        g_clock.set(1'000'000);
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_dispatcher.init();
        g_textDispatcher.init();
        g_ui.init();
        g_ui.resize({1280, 1024});
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kLookCount, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kGroundLook) shapeLook(peer, bits({ThingFlagAttrGround}), 0xff3c8c3c);
            if (id == kThingLook) shapeLook(peer, 0, 0xff606060);
        });
        ThingTypeManagerPeer::fill(ThingCategoryCreature, kFigureLook + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kFigureLook) shapeLook(peer, 0, 0xffe04030);
        });
        g_map.init();
        g_map.setCentralPosition(kCamera);
        game.emplace();
        game->online(true);

        map = std::make_shared<UIMap>();
        map->setId(Client::kMapWidgetId);
        g_ui.getRootWidget()->addChild(map);
        map->setRect(Rect(0, 0, 482, 354));
        map->setCameraPosition(kCamera);
        map->getMapView()->setFloorViewMode(Mwk::FloorViewAlways);
        fillMap();
        // The first map pool finds the widget, the next preparation places its view.
        g_client.draw(DrawPoolType::MAP);
        g_client.preLoad();
    }
    ~GameScreenBench()
    {
        creatures.clear();
        map->destroy();
        map.reset();
        g_client.setMapWidget(nullptr);
        game.reset();
        g_map.clean();
        g_things.terminate();
        g_ui.terminate();
        g_textDispatcher.shutdown();
        g_dispatcher.shutdown();
        g_lua.terminate();
    }

    void fillMap()
    {
        const MapViewPtr& view = map->getMapView();
        const Size draw = view->getDrawDimension();
        const Point centre = view->getVirtualCenterOffset();
        for (int z = 0; z <= kCamera.z; ++z)
            for (int iy = 0; iy < draw.height(); ++iy)
                for (int ix = 0; ix < draw.width(); ++ix) {
                    Position position = kCamera.translated(ix - centre.x, iy - centre.y);
                    position.coveredUp(kCamera.z - z);
                    const TilePtr& tile = g_map.getOrCreateTile(position);
                    tile->addThing(Item::create(kGroundLook), 0);
                    for (int i = 1; i < kThingsPerSquare; ++i)
                        tile->addThing(Item::create(kThingLook), i);
                }
        Outfit outfit;
        outfit.setCategory(ThingCategoryCreature);
        outfit.setId(kFigureLook);
        for (int i = 0; i < kCreatures; ++i) {
            auto creature = std::make_shared<Monster>();
            creature->setOutfit(outfit, false);
            g_map.getTile(kCamera.translated(i % 15 - 7, i / 15 - 5))->addThing(creature, kThingsPerSquare);
            creatures.push_back(creature);
        }
    }

    std::optional<GameStateScope> game;
    std::shared_ptr<UIMap> map;
    std::vector<std::shared_ptr<Monster>> creatures;
};

// Records the pool and lets the render side take its frame, as the render loop does between iterations.
template <typename Record> double recorded(DrawPoolType type, Record record)
{
    const double seconds = secondsOf(record);
    g_drawPool.get(type)->takeNewFrame();
    return seconds;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The world light of the server's message, shown at once: the frame clock jumps past the transition, which the
// next map pool ends.
void setWorldLight(uint8_t intensity)
{
    g_map.setLight({intensity, 215});
    g_clock.set(g_clock.micros() + 10'200'000);
    recorded(DrawPoolType::MAP, [] { g_client.draw(DrawPoolType::MAP); });
}

void logicIterations(benchmark::State& state, uint8_t worldLight)
{
    if (!startGameScreenGraphics()) {
        state.SkipWithError("no display");
        return;
    }
    static GameScreenBench bench;
    setWorldLight(worldLight);
    constexpr size_t kSteps = 5;
    const std::array<const char*, kSteps> names = {"share_preload", "share_light", "share_texts", "share_map",
                                                   "share_interface"};
    std::array<std::vector<double>, kSteps> steps;
    std::vector<double> iterations;
    for (auto _ : state) {
        const std::array<double, kSteps> times = {
            secondsOf([] { g_client.preLoad(); }),
            recorded(DrawPoolType::LIGHT,
                     [] {
                         if (g_client.canDraw(DrawPoolType::LIGHT)) g_client.draw(DrawPoolType::LIGHT);
                     }),
            recorded(DrawPoolType::FOREGROUND_MAP,
                     [] {
                         g_client.draw(DrawPoolType::FOREGROUND_MAP);
                         g_drawPool.get(DrawPoolType::CREATURE_INFORMATION)->takeNewFrame();
                     }),
            recorded(DrawPoolType::MAP, [] { g_client.draw(DrawPoolType::MAP); }),
            recorded(DrawPoolType::FOREGROUND, [] { g_ui.render(DrawPoolType::FOREGROUND); }),
        };
        double total = 0.0;
        for (size_t i = 0; i < kSteps; ++i) {
            steps[i].push_back(times[i]);
            total += times[i];
        }
        iterations.push_back(total);
    }
    const double ms = median(iterations) * 1e3;
    state.counters["ms"] = ms;
    state.counters["vs_budget"] = ms / kBudgetMs;
    for (size_t i = 0; i < kSteps; ++i)
        state.counters[names[i]] = ms > 0.0 ? median(steps[i]) * 1e3 / ms : 0.0;
}

void BM_LogicIteration(benchmark::State& state)
{
    logicIterations(state, 0);
}

void BM_LogicIterationInDaylight(benchmark::State& state)
{
    logicIterations(state, 255);
}

void writeToString(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void flushNothing(png_structp) {}

std::string libpngEncode(const std::vector<uint8_t>& pixels, const Size& size)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not encode");
    png_set_write_fn(png, &out, writeToString, flushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, uint32_t(size.width()), uint32_t(size.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size.height(); ++y)
        png_write_row(png, pixels.data() + size_t(y) * size_t(size.width()) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A map-like picture: squares of 32 pixels in a few greens with a little noise, and grey walls.
std::vector<uint8_t> mapLikePixels(const Size& size)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size.area()) * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1103515245u + 12345u;
            const int square = (x / 32 + y / 32 * 7) % 5;
            const bool wall = square == 4;
            const int jitter = static_cast<int>((noise >> 16) % 9) - 4;
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * size.width() + x) * 4];
            pixel[0] = static_cast<uint8_t>((wall ? 96 : 40 + square * 10) + jitter);
            pixel[1] = static_cast<uint8_t>((wall ? 96 : 110 + square * 12) + jitter);
            pixel[2] = static_cast<uint8_t>((wall ? 96 : 40 + square * 6) + jitter);
            pixel[3] = 255;
        }
    return pixels;
}

void BM_MapScreenshotAgainstLibpng(benchmark::State& state)
{
    if (!startGameScreenGraphics()) {
        state.SkipWithError("no display");
        return;
    }
    IRenderBackend* backend = g_drawPool.getRenderBackend();
    if (!backend) {
        state.SkipWithError("no render backend");
        return;
    }
    constexpr int kTile = 32;
    const Size picture(1280, 1024);
    // The map pool's frame buffer keeps a margin of tiles around what the picture shows.
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->resize(Size(picture.width() + 3 * kTile, picture.height() + 3 * kTile));
    const Size full = frameBuffer->getSize();
    const std::vector<uint8_t> fullPixels = mapLikePixels(full);
    frameBuffer->getTexture()->bind();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, full.width(), full.height(), GL_RGBA, GL_UNSIGNED_BYTE, fullPixels.data());
    const uint32_t handle = RenderTarget::poolHandle(static_cast<uint8_t>(DrawPoolType::MAP));
    RenderRegistry::instance().bindTarget(handle, frameBuffer.get());
    const ReadbackRequest request{
        handle, Rect::fromCorners(kTile, kTile, full.width() - 2 * kTile - 1, full.height() - 2 * kTile - 1)};

    ReadbackResult sample;
    if (!backend->readback(request, sample) || !sample.ok) {
        state.SkipWithError("the read-back failed");
        return;
    }
    const std::vector<uint8_t> anchorPixels = sample.pixels;
    size_t ourBytes = 0;
    size_t libpngBytes = 0;
    const auto screenshot = [&] {
        ReadbackResult result;
        backend->readback(request, result);
        Image image(Size(static_cast<int>(result.width), static_cast<int>(result.height)), 4, std::move(result.pixels));
        image.setOpacity(255);
        std::ostringstream encoded;
        savePNG(encoded, image.getWidth(), image.getHeight(), 4, image.getPixelData());
        ourBytes = static_cast<size_t>(encoded.tellp());
    };
    const auto anchor = [&] { libpngBytes = libpngEncode(anchorPixels, picture).size(); };
    const auto [pictureFastest, libpngFastest] = fastestRuns(state, screenshot, anchor);
    RenderRegistry::instance().bindTarget(handle, nullptr);
    state.counters["ms_picture"] = pictureFastest * 1e3;
    state.counters["ms_libpng"] = libpngFastest * 1e3;
    state.counters["vs_libpng"] = pictureFastest / libpngFastest;
    state.counters["size_vs_libpng"] = static_cast<double>(ourBytes) / static_cast<double>(libpngBytes);
}

} // namespace

BENCHMARK(BM_LogicIteration)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogicIterationInDaylight)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapScreenshotAgainstLibpng)->Iterations(10)->Unit(benchmark::kMillisecond);
