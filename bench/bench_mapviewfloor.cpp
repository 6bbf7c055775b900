// The map view's floor pass of a view of 15 x 11 squares with all eight floors above the camera shown, five
// things on every drawn square of every floor and 50 creatures on the camera's floor, recorded into the map pool,
// against a memcpy of as many bytes as the frame recorded (vertex and texture coordinates). Every iteration runs
// both, so that a busy machine slows them alike; "us_per_frame" is the fastest frame, "vs_memcpy" the fastest
// frame over the fastest copy.
#include "client/game-objects/item.h"
#include "client/game-objects/monster.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "client/things/thingtypemanager.h"
#include "drawpoolbench.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const Position kCamera{1000, 1000, 7};
constexpr int kThingsPerSquare = 5;
constexpr int kCreatures = 50;
constexpr uint16_t kLook = 1;

class BenchItem final : public Item
{
public:
    explicit BenchItem(ThingTypePtr type) : m_type(std::move(type)) { m_id = 1; }
    ThingType* getThingType() const override { return m_type.get(); }

private:
    ThingTypePtr m_type;
};

// A type of one frame of 32 x 32 on a texture of its own.
ThingTypePtr builtType(ThingCategory category, uint64_t flags)
{
    auto type = std::make_shared<ThingType>();
    const Rect frame(0, 0, 32, 32);
    ThingTypePeer(*type)
        .loaded(1, category)
        .layout({1, 1}, 1, 1, 1, 1, 1)
        .flags(flags)
        .atlas(0, {std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32))), 1, {FrameRect{frame, frame, Point()}}});
    return type;
}

struct FloorBench
{
    FloorBench()
    {
        // Creatures tell the scripts where they stand.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        g_things.init();
        ThingTypeManagerPeer::put(ThingCategoryCreature, kLook, builtType(ThingCategoryCreature, 0));
        g_map.init();
        const ThingTypePtr ground = builtType(ThingCategoryItem, bits({ThingFlagAttrGround}));
        const ThingTypePtr common = builtType(ThingCategoryItem, 0);

        view = std::make_shared<MapView>([] { return 1 << 16; });
        view->setFloorViewMode(Mwk::FloorViewAlways);
        view->setCameraPosition(kCamera);
        const Size draw = view->getDrawDimension();
        const Point centre = view->getVirtualCenterOffset();
        for (int z = 0; z <= 7; ++z)
            for (int iy = 0; iy < draw.height(); ++iy)
                for (int ix = 0; ix < draw.width(); ++ix) {
                    Position position = kCamera.translated(ix - centre.x, iy - centre.y);
                    position.coveredUp(kCamera.z - z);
                    const TilePtr& tile = g_map.getOrCreateTile(position);
                    tile->addThing(std::make_shared<BenchItem>(ground), 0);
                    for (int i = 1; i < kThingsPerSquare; ++i)
                        tile->addThing(std::make_shared<BenchItem>(common), i);
                }
        Outfit outfit;
        outfit.setCategory(ThingCategoryCreature);
        outfit.setId(kLook);
        for (int i = 0; i < kCreatures; ++i) {
            auto creature = std::make_shared<Monster>();
            creature->setOutfit(outfit, false);
            const Position position = kCamera.translated(i % 15 - 7, i / 15 - 5);
            g_map.getTile(position)->addThing(creature, kThingsPerSquare);
            creatures.push_back(creature);
        }
        view->updateRect(Rect(0, 0, 480, 352));
        view->preLoad();
    }
    ~FloorBench()
    {
        creatures.clear();
        view.reset();
        g_map.clean();
        g_things.terminate();
        g_lua.terminate();
    }

    DrawPoolBench drawPools;
    std::shared_ptr<MapView> view;
    std::vector<std::shared_ptr<Monster>> creatures;
};

size_t recordedBytes(const DrawPool& pool)
{
    size_t bytes = 0;
    for (const DrawObject& object : pool.getDrawingObjects())
        if (object.coords)
            bytes += (object.coords->getVertexArray().size() + object.coords->getTextureCoordArray().size()) *
                     sizeof(float);
    return bytes;
}

void BM_FloorPassAgainstMemcpy(benchmark::State& state)
{
    static FloorBench bench;
    DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
    const auto floorFrame = [&] {
        g_drawPool.preDraw(DrawPoolType::MAP, [&] { bench.view->drawFloor(); });
        pool.takeNewFrame();
    };
    floorFrame();
    const size_t bytes = recordedBytes(pool);
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes);
    const auto copy = [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        floorFrame();
    const auto [frameFastest, copyFastest] = fastestRuns(state, floorFrame, copy);
    state.counters["us_per_frame"] = frameFastest * 1e6;
    state.counters["vs_memcpy"] = frameFastest / copyFastest;
    state.counters["recorded_kib"] = static_cast<double>(bytes) / 1024.0;
    size_t listed = 0;
    for (const VisibleFloor& floor : bench.view->getFloors())
        listed += floor.tiles.size();
    state.counters["listed_tiles"] = static_cast<double>(listed);
}

} // namespace

BENCHMARK(BM_FloorPassAgainstMemcpy)->Unit(benchmark::kMicrosecond);
