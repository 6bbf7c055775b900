// Thing types: the sprite and texture index rules against the same arithmetic written inline, and the search
// of g_things by attribute over 40,000 types against a plain loop over their flag words, in the same run.
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// 2 x 2 cells, two layers, 4 x 4 x 2 patterns, eight phases; the phases asked for run past them.
struct Layout
{
    // The order of the members matters, because layoutOf fills them by position.
    int width = 2, height = 2, layers = 2, patternX = 4, patternY = 4, patternZ = 2, phases = 8;
};
// Phases 8 to 11 wrap round to 0 to 3, so the remainder is part of what is measured.
constexpr int kAskedPhases = 12;
constexpr uint16_t kTypes = 40000;

ThingType& layoutType()
{
    // One type shared by reference; each call sets the same layout on it again.
    static ThingType type;
    const Layout layout;
    ThingTypePeer(type).layout({layout.width, layout.height}, layout.layers, layout.patternX, layout.patternY,
                               layout.patternZ, layout.phases);
    return type;
}

// Every cell of every frame, the large-sprite form (-1, -1) among them.
template <typename Index> uint64_t sumOfSpriteIndexes(const Layout& l, Index index)
{
    // Adding up the indexes makes every one of them needed. Both sides pass their rule as a
    // template argument, so the loops around it are the same code and can be inlined alike.
    uint64_t sum = 0;
    for (int phase = 0; phase < kAskedPhases; ++phase)
        for (int z = 0; z < l.patternZ; ++z)
            for (int y = 0; y < l.patternY; ++y)
                for (int x = 0; x < l.patternX; ++x)
                    for (int layer = 0; layer < l.layers; ++layer)
                        for (int h = -1; h < l.height; ++h)
                            for (int w = -1; w < l.width; ++w)
                                sum += index(w, h, layer, x, y, z, phase);
    return sum;
}

// Must follow the loops of sumOfSpriteIndexes. Height and width count one more because they start
// at -1: 12 * 2 * 4 * 4 * 2 * 3 * 3 is 6,912 indexes a pass.
constexpr int64_t spriteIndexCount(const Layout& l)
{
    return int64_t{kAskedPhases} * l.patternZ * l.patternY * l.patternX * l.layers * (l.height + 1) * (l.width + 1);
}

void BM_SpriteIndexInline(benchmark::State& state)
{
    Layout l;
    // Hides the counts from the compiler, which could otherwise work out the sum from the
    // constants in Layout.
    benchmark::DoNotOptimize(l);
    for (auto _ : state) {
        const uint64_t sum = sumOfSpriteIndexes(l, [&](int w, int h, int layer, int x, int y, int z, int phase) {
            // From the slowest to the fastest: phase, z, y, x, layer. Phase 9, z 1, y 2, x 3,
            // layer 1 goes 1, 3, 14, 59 and ends at frame 119; its cell w 1, h 0 is then sprite
            // (119 * 2 + 0) * 2 + 1 = 477.
            const int frame =
                ((((phase % l.phases) * l.patternZ + z) * l.patternY + y) * l.patternX + x) * l.layers + layer;
            // The large form has one sprite a frame, so the frame number is the index. Only the
            // pair of -1 counts; with a single -1 the cell formula below applies.
            if (w == -1 && h == -1) return static_cast<uint32_t>(frame);
            return static_cast<uint32_t>((frame * l.height + h) * l.width + w);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * spriteIndexCount(l));
}

// The type's own counts drive the loops, as they do for its callers.
Layout layoutOf(const ThingType& type)
{
    // Filled by position, all of them numbers: two getters swapped would still compile and would
    // change the loops.
    return {type.getWidth(),       type.getHeight(),      type.getLayers(),         type.getNumPatternX(),
            type.getNumPatternY(), type.getNumPatternZ(), type.getAnimationPhases()};
}

void BM_SpriteIndex(benchmark::State& state)
{
    const ThingType& type = layoutType();
    const Layout l = layoutOf(type);
    for (auto _ : state) {
        const uint64_t sum = sumOfSpriteIndexes(l, [&](int w, int h, int layer, int x, int y, int z, int phase) {
            return type.getSpriteIndex(w, h, layer, x, y, z, phase);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * spriteIndexCount(l));
}

template <typename Index> uint64_t sumOfTextureIndexes(const Layout& l, Index index)
{
    uint64_t sum = 0;
    // The layers are gone through eight times to lengthen the pass: 16 * 2 * 4 * 4 is 512 indexes,
    // the product that both texture benchmarks report.
    for (int layer = 0; layer < l.layers * 8; ++layer)
        for (int z = 0; z < l.patternZ; ++z)
            for (int y = 0; y < l.patternY; ++y)
                for (int x = 0; x < l.patternX; ++x)
                    sum += index(layer % l.layers, x, y, z);
    return sum;
}

void BM_TextureIndexInline(benchmark::State& state)
{
    Layout l;
    benchmark::DoNotOptimize(l);
    for (auto _ : state) {
        const uint64_t sum = sumOfTextureIndexes(l, [&](int layer, int x, int y, int z) {
            // Here the layer is the slowest part, not the fastest as in a frame number: layer 1, z
            // 1, y 2, x 3 gives ((1 * 2 + 1) * 4 + 2) * 4 + 3 = 59.
            return static_cast<uint32_t>(((layer * l.patternZ + z) * l.patternY + y) * l.patternX + x);
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * l.layers * 8 * l.patternZ * l.patternY * l.patternX);
}

void BM_TextureIndex(benchmark::State& state)
{
    const ThingType& type = layoutType();
    const Layout l = layoutOf(type);
    for (auto _ : state) {
        const uint64_t sum = sumOfTextureIndexes(
            l, [&](int layer, int x, int y, int z) { return type.getTextureIndex(layer, x, y, z); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * l.layers * 8 * l.patternZ * l.patternY * l.patternX);
}

// One item type in eight is stackable.
bool stackable(uint16_t id)
{
    return id % 8 == 0;
}

void BM_FlagWordsLoop(benchmark::State& state)
{
    // Entry 0 keeps no flags, as the ids start at 1, so 4,999 ids are found, 8 to 39,992. Bit 13
    // is set on all the others, so that a word without bit 5 is not simply zero.
    std::vector<uint64_t> flags(kTypes);
    for (uint16_t id = 1; id < kTypes; ++id)
        flags[id] = (stackable(id) ? flagBit(5) : 0) | flagBit(13);
    const uint64_t mask = flagBit(5);
    for (auto _ : state) {
        // Made anew in each iteration, so that its growth is counted, as the search too hands back
        // a new list each time.
        std::vector<size_t> found;
        for (size_t id = 0; id < flags.size(); ++id)
            if (flags[id] & mask) found.push_back(id);
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * kTypes);
}

void BM_FindThingTypeByAttr(benchmark::State& state)
{
    // The types live in the shared g_things, so they are filled after init and dropped by
    // terminate at the end. They get the same flag words as the plain loop, and bit 5 has to be
    // the one that ThingAttrStackable asks for.
    g_things.init();
    ThingTypeManagerPeer::fill(ThingCategoryItem, kTypes, [](ThingTypePeer& peer, uint16_t id) {
        peer.flags((stackable(id) ? flagBit(5) : 0) | flagBit(13));
    });
    for (auto _ : state) {
        ThingTypeList found = g_things.findThingTypeByAttr(ThingAttrStackable, ThingCategoryItem);
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * kTypes);
    g_things.terminate();
}

} // namespace

BENCHMARK(BM_SpriteIndexInline);
BENCHMARK(BM_SpriteIndex);
BENCHMARK(BM_TextureIndexInline);
BENCHMARK(BM_TextureIndex);
BENCHMARK(BM_FlagWordsLoop);
BENCHMARK(BM_FindThingTypeByAttr);
