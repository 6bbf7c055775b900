// Creature drawing: a frame of 200 mounted creatures, each with two paperdolls, drawn into the map pool,
// against the same ThingType::draw calls made directly ("vs_type_draw": the fastest creature frame over the
// fastest direct frame); "ns_per_creature" is the creature frame's time per creature.
#include "client/game-objects/monster.h"
#include "client/game-objects/paperdoll.h"
#include "client/map/tileflags.h"
#include "client/things/thingtypedrawobserver.h"
#include "client/things/thingtypemanager.h"
#include "drawpoolbench.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Fills the type manager with four creature types, dresses 200 monsters in them, and lets an
// observer write down the type draws of one creature frame. Replaying that list is the other side
// of the comparison, so the ratio shows what the creatures' own drawing code adds to the type
// draws. Both sides go through one helper that records into the MAP pool and takes the frame. The
// types must be in place before the creatures are built, and the observer must be off before the
// replay starts.
constexpr int kCreatures = 200;
constexpr uint16_t kRider = 1, kMount = 2, kClothes = 3, kHat = 4;

// Twenty to a row, 64 pixels apart: creature 21 lands at (128, 128) and the last one, 199, at
// (1280, 640).
Point destOf(int i)
{
    return Point((i % 20) * 64 + 64, (i / 20) * 64 + 64);
}

// Writes down every draw of the types it watches, to be made again directly.
class CallList final : public ThingTypeDrawObserver
{
public:
    struct Call
    {
        ThingType* type;
        Draw draw;
    };
    void onDraw(const ThingType& type, const Draw& draw) override
    {
        // The draw is copied but the type is kept as a bare pointer, so the list is usable only
        // while g_things holds the types. The const is cast away for the replay, which calls draw
        // through a non-const pointer.
        calls.push_back({const_cast<ThingType*>(&type), draw});
    }
    std::vector<Call> calls;
};

// A built creature type of four directions and two mount patterns, on a texture of its own.
ThingTypePtr builtCreature(uint16_t id, uint8_t layers)
{
    auto type = loadedThingType(id, ThingCategoryCreature);
    const TexturePtr texture = std::make_shared<Texture>(std::make_shared<Image>(Size(256, 128)));
    std::vector<FrameRect> frames;
    // Four directions times two mount patterns make eight frames a layer, one texture row per
    // layer: frame 9, in the rider's second layer, is the cell at (32, 32).
    for (int frame = 0; frame < 8 * layers; ++frame) {
        const Rect cell((frame % 8) * 32, (frame / 8) * 32, 32, 32);
        frames.push_back({cell, cell, Point()});
    }
    ThingTypePeer(*type).layout(Size(1, 1), layers, 4, 1, 2, 1).atlas(0, {texture, 1, frames});
    return type;
}

struct CreatureBench
{
    CreatureBench()
    {
        g_things.init();
        for (const auto& [id, layers] : {std::pair<uint16_t, uint8_t>{kRider, 2}, {kMount, 1}, {kClothes, 1}, {kHat, 1}})
            ThingTypeManagerPeer::put(ThingCategoryCreature, id, builtCreature(id, layers));
    }
    ~CreatureBench() { g_things.terminate(); }
    // Being a member, it is built before the constructor's body and destroyed after
    // g_things.terminate() has run.
    DrawPoolBench drawPools;
};

void BM_CreaturesAgainstTypeDraws(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // the iteration count.
    static CreatureBench bench;
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(kRider);
    outfit.setMount(kMount);
    std::vector<std::shared_ptr<Monster>> creatures;
    for (int i = 0; i < kCreatures; ++i) {
        auto creature = std::make_shared<Monster>();
        creature->setOutfit(outfit, false);
        creature->setDirection(static_cast<Mwk::Direction>(i % 4));
        for (const uint16_t id : {kClothes, kHat}) {
            auto paperdoll = std::make_shared<Paperdoll>(id, id);
            paperdoll->setThingType(g_things.getThingType(id, ThingCategoryCreature));
            if (id == kClothes) paperdoll->setOnTop(false);
            creature->attachPaperdoll(paperdoll);
        }
        creatures.push_back(creature);
    }

    DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
    const auto frame = [&](auto draw) {
        g_drawPool.preDraw(DrawPoolType::MAP, draw);
        pool.takeNewFrame();
    };
    const auto creaturesFrame = [&] {
        frame([&] {
            for (int i = 0; i < kCreatures; ++i)
                creatures[static_cast<size_t>(i)]->draw(destOf(i), DrawThings, nullptr);
        });
    };

    // The same draws, written down once.
    CallList list;
    for (const uint16_t id : {kRider, kMount, kClothes, kHat})
        ThingTypePeer(*g_things.getRawThingType(id, ThingCategoryCreature)).drawObserver(&list);
    creaturesFrame();
    // Left on, the observer would append to the list while typesFrame iterates over it, which can
    // invalidate the iteration, and the recording would be timed too.
    for (const uint16_t id : {kRider, kMount, kClothes, kHat})
        ThingTypePeer(*g_things.getRawThingType(id, ThingCategoryCreature)).drawObserver(nullptr);
    const auto typesFrame = [&] {
        frame([&] {
            for (const CallList::Call& call : list.calls) {
                const auto& d = call.draw;
                call.type->draw(d.dest, d.layer, d.xPattern, d.yPattern, d.zPattern, d.phase, d.color, d.drawThings,
                                nullptr);
            }
        });
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        creaturesFrame();
        typesFrame();
    }
    const auto [creaturesFastest, typesFastest] = fastestRuns(state, creaturesFrame, typesFrame);
    state.counters["vs_type_draw"] = creaturesFastest / typesFastest;
    // The times are in seconds: a fastest frame of 0.0002 s gives 1,000 ns per creature.
    state.counters["ns_per_creature"] = creaturesFastest * 1e9 / kCreatures;
    state.counters["type_draws_per_creature"] = static_cast<double>(list.calls.size()) / kCreatures;
}

} // namespace

BENCHMARK(BM_CreaturesAgainstTypeDraws)->Unit(benchmark::kMicrosecond);
