// Attached effects: a frame of 1,000 things drawing their two thing-type effects each into the map pool, against
// the same 2,000 ThingType::draw calls made directly. Each iteration runs a frame of both; "vs_type_draw" is the
// fastest effects frame over the fastest direct frame, "ns_per_effect" the effects frame's time per effect, and
// "allocations_per_frame" the heap allocations of one effects frame after the warm-up.
#include "allocationcounter.h"
#include "client/game-objects/attachedeffect.h"
#include "client/things/thingtypemanager.h"
#include "drawpoolbench.h"
#include "framework/core/clock.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kThings = 1000;
constexpr int kEffectsPerThing = 2;
constexpr uint16_t kTypeIds[kEffectsPerThing] = {5, 6};

Point destOf(int i)
{
    return Point((i % 40) * 32, (i / 40) * 32);
}

// The thing types are kept with the pools.
struct Pools
{
    Pools() { g_things.init(); }
    ~Pools() { g_things.terminate(); }
    DrawPoolBench drawPools;
};

// A still 1 x 1 item of one whole cell, each id on a texture of its own.
ThingTypePtr stillItem(uint16_t id)
{
    auto type = loadedThingType(id, ThingCategoryItem);
    const TexturePtr texture = std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32)));
    const Rect cell(0, 0, 32, 32);
    ThingTypePeer(*type).layout(Size(1, 1), 1, 1, 1, 1, 1).atlas(0, {texture, 1, {{cell, cell, Point()}}});
    return type;
}

void BM_AttachedEffectsAgainstTypeDraws(benchmark::State& state)
{
    static Pools pools;
    std::vector<ThingType*> types;
    for (const uint16_t id : kTypeIds) {
        ThingTypeManagerPeer::put(ThingCategoryItem, id, stillItem(id));
        types.push_back(g_things.getRawThingType(id, ThingCategoryItem));
    }
    std::vector<std::shared_ptr<TestThing>> things;
    for (int i = 0; i < kThings; ++i) {
        things.push_back(std::make_shared<TestThing>());
        for (const uint16_t id : kTypeIds)
            things.back()->attachEffect(AttachedEffect::create(id, ThingCategoryItem));
    }

    DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
    const auto frame = [&](auto drawThing) {
        g_drawPool.preDraw(DrawPoolType::MAP, [&] {
            for (int i = 0; i < kThings; ++i)
                drawThing(i);
        });
        pool.takeNewFrame();
        g_clock.set(g_clock.micros() + 200'000);
    };
    const auto effectsFrame = [&] {
        frame([&](int i) { things[static_cast<size_t>(i)]->drawAttachedEffect(destOf(i), destOf(i), nullptr, false); });
    };
    const auto typesFrame = [&] {
        frame([&](int i) {
            for (ThingType* type : types)
                type->draw(destOf(i), 0, 0, 0, 0, 0, Color::white, true, nullptr);
        });
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        effectsFrame();
        typesFrame();
    }
    const long before = g_allocations.load();
    effectsFrame();
    const long allocations = g_allocations.load() - before;

    const auto [effectsFastest, typesFastest] = fastestRuns(state, effectsFrame, typesFrame);
    state.counters["vs_type_draw"] = effectsFastest / typesFastest;
    state.counters["ns_per_effect"] = effectsFastest * 1e9 / (kThings * kEffectsPerThing);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations);
}

} // namespace

BENCHMARK(BM_AttachedEffectsAgainstTypeDraws)->Unit(benchmark::kMicrosecond);
