/*
 * Measures where the process's memory goes and writes it to the log. reportMemory adds up the
 * cached textures under a shared lock, then walks the thing types' textures, and sets both sums
 * beside the figures kept by Image, the texture manager, Lua and the kernel. CopyTotals does the
 * adding for both walks, so they are counted by the same rule. logBootMemory writes a shorter line
 * under the caller's label.
 */
#include "framework/core/logger.h"
#include "framework/graphics/garbagecollection/collectables.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/garbagecollection/processmemory.h"
#include "framework/graphics/garbagecollection/texturebytes.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <fmt/format.h>
#include <shared_mutex>
#include <tuple>
#include <vector>

namespace {

constexpr size_t kLargestCopiesListed = 8;

// A copy counted once under the heading of where it lies.
struct CopyTotals
{
    uint64_t gpuBytes = 0;
    uint64_t ramBytes = 0;
    size_t ramCopies = 0;

    // A texture that is uploaded and still holds its pixels adds to both sums, since it then takes
    // up both places.
    void add(const Texture& texture)
    {
        if (texture.getId() != 0) gpuBytes += textureBytes(texture);
        if (texture.getPendingImage()) {
            ramBytes += textureBytes(texture);
            ++ramCopies;
        }
    }
};

struct ThingTextureTotals
{
    size_t objects = 0;
    size_t textures = 0;
    size_t thingTypes = 0;
    CopyTotals copies;
};

// Walks all categories in one go, unlike the stepwise sweep in thingType, so its cost grows with
// the number of thing types. Null gives totals of zero.
ThingTextureTotals thingTextureTotals(const CollectableThingTypes* thingTypes)
{
    ThingTextureTotals totals;
    if (!thingTypes) return totals;
    for (int category = 0; category < CollectableThingTypes::kCategories; ++category) {
        const size_t count = thingTypes->count(category);
        totals.thingTypes += count;
        for (size_t index = 0; index < count; ++index) {
            // thingTypes has already counted the whole category; objects counts only the entries
            // that pass this test.
            if (!thingTypes->hasTextures(category, index)) continue;
            ++totals.objects;
            thingTypes->forEachTexture(category, index, [&](const Texture& texture) {
                ++totals.textures;
                totals.copies.add(texture);
            });
        }
    }
    return totals;
}

} // namespace

void GarbageCollection::reportMemory()
{
    CopyTotals cached;
    size_t cachedCount = 0;
    std::vector<std::tuple<uint64_t, std::string>> copies;
    {
        // Held only while the map is read. The keys are copied into copies, so sorting, formatting
        // and logging can go on after it is released.
        std::shared_lock lock(g_textures.m_lock);
        cachedCount = g_textures.m_textures.size();
        for (const auto& [key, texture] : g_textures.m_textures) {
            cached.add(*texture);
            if (texture->getPendingImage()) copies.emplace_back(textureBytes(*texture), key);
        }
    }

    // Largest first, so that the cut to eight entries below keeps the biggest copies. A 256 × 256
    // texture counts as 262,144 bytes and is listed as 256 KB.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    std::string largest;
    for (size_t i = 0; i < std::min(copies.size(), kLargestCopiesListed); ++i)
        largest +=
            fmt::format("{}{} ({} KB)", i == 0 ? "" : ", ", std::get<1>(copies[i]), std::get<0>(copies[i]) >> 10);
    if (!largest.empty()) g_logger.info("[mem] largest unused textures: {}", largest);

    const ThingTextureTotals things = thingTextureTotals(s_thingTypes);
    // The shifts round down, so a total under 1 MB is shown as 0.
    g_logger.info(
        "[mem] THING textures: {} objects with a texture, {} textures, ~{} MB on the GPU, {} MB of pixels in RAM",
        things.objects, things.textures, things.copies.gpuBytes >> 20, things.copies.ramBytes >> 20);

    const uint64_t deleted = g_textures.getDeletedGLTextureCount();
    const uint64_t batches = g_textures.getGLTextureDeleteBatchCount();
    // Before the first batch the average is given as 0 instead of dividing by zero. The division
    // is whole: 10 textures in 4 batches average 2.
    g_logger.info("[mem] deleted GL textures: {} in {} batches (average {} per batch)", deleted, batches,
                  batches == 0 ? 0 : deleted / batches);
    g_logger.info("[mem] Images in RAM: {} pcs (~{} MB) | loads since last tick: {}", Image::getInstanceCount(),
                  Image::getTotalBytes() >> 20, g_textures.getStats());
    // The units differ: the texture sums are bytes and are shifted by 20, the Lua figure is taken
    // as kilobytes and shifted by 10, and privateMemoryMB has already been converted.
    g_logger.info("[mem] private={} MB | textures: {} pcs (~{} MB on the GPU), of which {} hold pixels in RAM (~{} MB) "
                  "| Lua: {} MB | ThingType: {} | atlas: {}",
                  privateMemoryMB(), cachedCount, cached.gpuBytes >> 20, cached.ramCopies, cached.ramBytes >> 20,
                  g_lua.getMemoryUsage() >> 10, things.thingTypes, g_drawPool.getAtlasStats());
}

void GarbageCollection::logBootMemory(const std::string& label)
{
    // Reads neither the texture cache nor the thing types, so it does not depend on game data
    // being loaded.
    g_logger.info("[boot] {}: private = {} MB | Images in RAM: {} pcs (~{} MB)", label, privateMemoryMB(),
                  Image::getInstanceCount(), Image::getTotalBytes() >> 20);
}

void GarbageCollection::trimHeap()
{
    ProcessMemory::trimHeap();
}

uint64_t GarbageCollection::privateMemoryMB()
{
    return ProcessMemory::privateBytes() >> 20;
}
