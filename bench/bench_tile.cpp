// Tiles: drawing a tile of five things into the map pool against the same five things' own draws called one
// after another, and removing plus adding back a thing on a tile of ten against a vector erase and insert of
// the same pointers. Every iteration runs both sides, so that a busy machine slows them alike; "vs_anchor" is the
// fastest tile round over the fastest anchor round, "ns_per_pair" the tile's time per remove-and-add pair.
#include "client/game-objects/item.h"
#include "client/map/tile.h"
#include "framework/core/clock.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 2000;

// An item that records one filled square where it is drawn, as a sprite would, in a colour of its own so that
// the pool neither drops nor merges the squares of different things.
class SquareItem final : public Item
{
public:
    SquareItem(uint64_t flags, const Color& color) : m_type(std::make_shared<ThingType>()), m_color(color)
    {
        ThingTypePeer(*m_type).loaded(1, ThingCategoryItem).layout({1, 1}, 1, 1, 1, 1, 1).flags(flags);
    }
    ThingType* getThingType() const override { return m_type.get(); }
    void draw(const Point& dest, uint32_t /*drawFlags*/, LightView* /*lightView*/) override
    {
        g_drawPool.addFilledRect(Rect(dest, Size(32, 32)), m_color);
    }

private:
    ThingTypePtr m_type;
    Color m_color;
};

ThingPtr square(std::initializer_list<ThingFlagAttr> attributes)
{
    static int made = 0;
    uint64_t flags = 0;
    for (const ThingFlagAttr attribute : attributes)
        flags |= flagBit(attribute);
    ++made;
    return std::make_shared<SquareItem>(flags, Color(made * 40 % 256, made * 90 % 256, made * 20 % 256, 255));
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

template <typename Frame> double secondsOf(Frame frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

void BM_TileDrawFiveThings(benchmark::State& state)
{
    static Pools pools;
    const auto tile = std::make_shared<Tile>(Position{100, 100, 7});
    const std::vector<ThingPtr> things = {square({ThingFlagAttrGround}), square({ThingFlagAttrGroundBorder}),
                                          square({ThingFlagAttrOnBottom}), square({}), square({ThingFlagAttrOnTop})};
    for (const ThingPtr& thing : things)
        tile->addThing(thing, -1);

    DrawPool& pool = *g_drawPool.get(DrawPoolType::MAP);
    const auto record = [&](const auto& drawOne) {
        g_drawPool.preDraw(DrawPoolType::MAP, [&] {
            for (int round = 0; round < kRounds; ++round)
                drawOne(Point((round % 40) * 32, (round / 40) * 32));
        });
        pool.takeNewFrame();
        g_clock.set(g_clock.micros() + 200'000);
    };
    const auto tileRound = [&] { record([&](const Point& dest) { tile->draw(dest, DrawThings); }); };
    const auto thingsRound = [&] {
        record([&](const Point& dest) {
            for (const ThingPtr& thing : things)
                thing->draw(dest, DrawThings, nullptr);
        });
    };

    double tileFastest = 1e30;
    double thingsFastest = 1e30;
    for (auto _ : state) {
        tileFastest = std::min(tileFastest, secondsOf(tileRound));
        thingsFastest = std::min(thingsFastest, secondsOf(thingsRound));
    }
    state.counters["vs_anchor"] = tileFastest / thingsFastest;
}

void BM_TileAddRemoveOnTen(benchmark::State& state)
{
    const auto tile = std::make_shared<Tile>(Position{100, 100, 7});
    std::vector<ThingPtr> stack = {square({ThingFlagAttrGround}), square({ThingFlagAttrOnBottom})};
    for (int i = 0; i < 8; ++i)
        stack.push_back(square({}));
    for (const ThingPtr& thing : stack)
        tile->addThing(thing, -1);
    // The bottom item leaves the tile of ten and comes back to its place.
    const ThingPtr moved = stack[1];

    const auto tileRound = [&] {
        for (int round = 0; round < kRounds; ++round) {
            tile->removeThing(moved);
            tile->addThing(moved, -1);
        }
        benchmark::DoNotOptimize(tile->getThingCount());
    };
    const auto vectorRound = [&] {
        for (int round = 0; round < kRounds; ++round) {
            stack.erase(std::find(stack.begin(), stack.end(), moved));
            stack.insert(stack.begin() + 1, moved);
        }
        benchmark::DoNotOptimize(stack.data());
    };

    double tileFastest = 1e30;
    double vectorFastest = 1e30;
    for (auto _ : state) {
        tileFastest = std::min(tileFastest, secondsOf(tileRound));
        vectorFastest = std::min(vectorFastest, secondsOf(vectorRound));
    }
    state.counters["vs_anchor"] = tileFastest / vectorFastest;
    state.counters["ns_per_pair"] = tileFastest / kRounds * 1e9;
}

} // namespace

BENCHMARK(BM_TileDrawFiveThings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TileAddRemoveOnTen)->Unit(benchmark::kMicrosecond);
