// 100,000 additions and removals of textures of mixed sprite sizes in a 2048 texture atlas, against a plain
// shelf packer placing the same sizes with the same reuse of freed places. The queued uploads are taken as
// a frame would every 100 operations; the atlas's layers are made before the measured time. "occupancy" is
// the share of the layers' area the live textures cover at the end; "vs_shelf" on the atlas row is its
// fastest run over the shelf packer's fastest.
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "graphicsbench.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kOperations = 100'000;
constexpr int kTextures = 4'000;
constexpr int kAtlasSide = 2048;
constexpr int kFrameOperations = 100;

// Sprite sizes as game art has them: mostly 32 squares, some doubles, a few small and large pieces.
Size spriteSize(std::mt19937& random)
{
    static const std::vector<Size> sizes{Size(32, 32), Size(32, 32), Size(32, 32), Size(64, 64), Size(32, 64),
                                         Size(64, 32), Size(16, 16), Size(8, 8),   Size(96, 96), Size(128, 64)};
    return sizes[random() % sizes.size()];
}

// The operations: which texture each step adds (when it is out) or removes (when it is in).
struct Workload
{
    Workload()
    {
        std::mt19937 random(11);
        for (int i = 0; i < kTextures; ++i)
            sizes.push_back(spriteSize(random));
        // Mostly the textures in use recently, as a game's view moves, with some leaving for good.
        for (int i = 0; i < kOperations; ++i)
            picks.push_back(static_cast<int>((random() % (kTextures / 2)) + (i * kTextures / 2 / kOperations)));
    }
    std::vector<Size> sizes;
    std::vector<int> picks;
};

const Workload& workload()
{
    static const Workload instance;
    return instance;
}

// Shelves of the height of their first texture, a new shelf below when a row is full, a new layer when the
// page is; freed places are kept per size and reused last in first out.
class ShelfPacker
{
public:
    struct Place
    {
        int layer, x, y;
    };

    bool add(const Size& size, Place& place)
    {
        auto& freed = m_freed[key(size)];
        if (!freed.empty()) {
            place = freed.back();
            freed.pop_back();
            return true;
        }
        for (Shelf& shelf : m_shelves) {
            if (shelf.height >= size.height() && shelf.height <= size.height() * 2 &&
                shelf.used + size.width() <= kAtlasSide) {
                place = {shelf.layer, shelf.used, shelf.y};
                shelf.used += size.width();
                return true;
            }
        }
        if (m_nextY + size.height() > kAtlasSide) {
            if (m_layers == TextureAtlas::kMaxLayers) return false;
            ++m_layers;
            m_nextY = 0;
        }
        m_shelves.push_back({m_layers - 1, m_nextY, size.height(), size.width()});
        place = {m_layers - 1, 0, m_nextY};
        m_nextY += size.height();
        return true;
    }
    void remove(const Size& size, const Place& place) { m_freed[key(size)].push_back(place); }
    int layers() const { return m_layers; }

private:
    struct Shelf
    {
        int layer, y, height, used;
    };
    static int64_t key(const Size& size) { return (int64_t{size.width()} << 32) | size.height(); }

    std::vector<Shelf> m_shelves;
    std::map<int64_t, std::vector<Place>> m_freed;
    int m_layers = 1;
    int m_nextY = 0;
};

double g_shelfBestSeconds = 0;

double occupancy(int64_t liveArea, int64_t layersArea)
{
    return double(liveArea) / double(layersArea);
}

void BM_ShelfPacker(benchmark::State& state)
{
    const Workload& work = workload();
    double best = 1e9;
    double lastOccupancy = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ShelfPacker packer;
        std::vector<ShelfPacker::Place> places(kTextures);
        std::vector<bool> in(kTextures, false);
        int64_t liveArea = 0;
        for (const int pick : work.picks) {
            const Size& size = work.sizes[pick];
            if (in[pick]) {
                packer.remove(size, places[pick]);
                liveArea -= size.area();
                in[pick] = false;
            } else if (packer.add(size, places[pick])) {
                liveArea += size.area();
                in[pick] = true;
            }
        }
        benchmark::DoNotOptimize(places.data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lastOccupancy = occupancy(liveArea, int64_t{packer.layers()} * kAtlasSide * kAtlasSide);
    }
    g_shelfBestSeconds = best;
    state.counters["occupancy"] = lastOccupancy;
}
BENCHMARK(BM_ShelfPacker)->Unit(benchmark::kMillisecond)->Iterations(15);

// The workload's additions and removals on the atlas; the live textures' area at the end.
int64_t runOperations(TextureAtlas& atlas, const std::vector<TexturePtr>& textures)
{
    int64_t liveArea = 0;
    int operations = 0;
    for (const int pick : workload().picks) {
        Texture& texture = *textures[pick];
        if (texture.getAtlasRegion(1)) {
            atlas.removeTexture(texture.getUniqueId());
            texture.setAtlasRegion(1, nullptr);
            liveArea -= texture.getSize().area();
        } else {
            atlas.addTexture(textures[pick]);
            if (texture.getAtlasRegion(1)) liveArea += texture.getSize().area();
        }
        if (++operations % kFrameOperations == 0) atlas.clearPending();
    }
    return liveArea;
}

int nearestLayers(const TextureAtlas& atlas)
{
    const std::string stats = atlas.getStats();
    return std::stoi(stats.substr(stats.find("nearest:layers=") + 15));
}

// The atlas's layers grow from a smaller first one to the atlas size.
int64_t layersArea(const TextureAtlas& atlas)
{
    int64_t area = 0;
    atlas.forEachLayer([&](uint32_t, const FrameBuffer* layer) { area += layer->getSize().area(); });
    return area;
}

void forgetRegions(const std::vector<TexturePtr>& textures)
{
    for (const TexturePtr& texture : textures)
        texture->setAtlasRegion(1, nullptr);
}

void BM_TextureAtlas(benchmark::State& state)
{
    if (!startBenchGraphics()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<TexturePtr> textures;
    for (const Size& size : workload().sizes)
        textures.push_back(std::make_shared<Texture>(std::make_shared<Image>(size, 4)));

    // A layer is a frame buffer of the card's, which the packer has nothing like: every measured run starts
    // with the layers a first run ended with, made outside the measured time. The places stay those of
    // layers made on demand, as a layer's whole rectangle is only taken when no smaller one fits.
    int layers = 0;
    {
        TextureAtlas atlas(1, kAtlasSide);
        runOperations(atlas, textures);
        layers = nearestLayers(atlas);
        forgetRegions(textures);
    }

    double best = 1e9;
    double lastOccupancy = 0;
    for (auto _ : state) {
        TextureAtlas atlas(1, kAtlasSide);
        // Sprites are far smaller than a first layer, so these have the sides that layers made on demand get.
        for (int layer = 0; layer < layers; ++layer)
            atlas.createLayer(TextureAtlas::Nearest);
        const auto start = std::chrono::steady_clock::now();
        const int64_t liveArea = runOperations(atlas, textures);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        lastOccupancy = occupancy(liveArea, layersArea(atlas));
        state.PauseTiming();
        forgetRegions(textures);
        state.ResumeTiming();
    }
    state.counters["occupancy"] = lastOccupancy;
    if (g_shelfBestSeconds > 0) state.counters["vs_shelf"] = best / g_shelfBestSeconds;
}
BENCHMARK(BM_TextureAtlas)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
