// A thing's flag accessor, through the thing's virtual type lookup and its test for a missing type, against
// the same bit tested directly on the type, in the same run.
#include "client/things/thingtype.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kThings = 1024;

std::shared_ptr<ThingType> stackableEveryOther(int i)
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer(*type).loaded(100, ThingCategoryItem).flags(i % 2 ? thingFlagMask(ThingFlagAttrStackable) : 0);
    return type;
}

// Each thing beside its type, so that both loops walk the same memory.
struct Entry
{
    const Thing* thing;
    const ThingType* type;
};

struct World
{
    std::vector<std::shared_ptr<ThingType>> types;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<Entry> entries;
    World()
    {
        for (int i = 0; i < kThings; ++i) {
            types.push_back(stackableEveryOther(i));
            things.push_back(std::make_unique<TestThing>(types.back()));
            entries.push_back({things.back().get(), types.back().get()});
        }
    }
};

World& world()
{
    static World instance;
    return instance;
}

void BM_ThingFlagAccessor(benchmark::State& state)
{
    const World& w = world();
    for (auto _ : state) {
        int count = 0;
        for (const Entry& entry : w.entries)
            count += entry.thing->isStackable();
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kThings);
}
BENCHMARK(BM_ThingFlagAccessor);

// The anchor: the type's own bit test, with no thing in between.
void BM_TypeBitTest(benchmark::State& state)
{
    const World& w = world();
    for (auto _ : state) {
        int count = 0;
        for (const Entry& entry : w.entries)
            count += entry.type->isStackable();
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kThings);
}
BENCHMARK(BM_TypeBitTest);

} // namespace
