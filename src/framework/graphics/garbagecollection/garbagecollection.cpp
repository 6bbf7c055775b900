/*
 * Runs the periodic release steps for the logic loop. poll asks isDue about one timer per step and
 * calls the steps whose period has passed, so each step keeps its own rhythm. The thing-type sweep
 * carries its position from call to call in two file-level variables, the texture steps work on
 * the containers of g_textures under its lock, and the sprite-sheet step ends with the memory
 * report. Thing types and sprite sheets are reached through pointers that may be null, and their
 * steps then find nothing to release.
 */
#include "framework/graphics/garbagecollection/garbagecollection.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/timer.h"
#include "framework/graphics/garbagecollection/collectables.h"
#include "framework/graphics/garbagecollection/texturebytes.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/luaengine/luainterface.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace {

constexpr int64_t kThingTypePeriod = 2'000;
constexpr int64_t kTexturePeriod = 300'000;
constexpr int64_t kPendingImagePeriod = 30'000;
constexpr int64_t kLuaPeriod = 60'000;
constexpr int64_t kSpriteSheetPeriod = 30'000;

// An entry goes at the first visit after its idle limit has passed, so a texture past its 480 s
// can stay until the next 300 s visit.
constexpr int64_t kThingTypeIdleMillis = 300'000;
constexpr int64_t kTextureIdleMillis = 480'000;
constexpr int64_t kPendingImageIdleMillis = 30'000;
constexpr int64_t kSpriteSheetIdleMillis = 180'000;
constexpr size_t kSpriteSheetsKept = 96;
constexpr size_t kThingTypesPerStep = 500;
// Used only for the estimate in the log: 100 remaining sheets give 100 * 576 >> 10 = 56 MB.
constexpr uint64_t kSpriteSheetKilobytes = 576;

// Started before main from the zero frame clock, so each first fires one period into the run.
Timer g_thingTypeTimer;
Timer g_textureTimer;
Timer g_pendingImageTimer;
Timer g_luaTimer;
Timer g_spriteSheetTimer;

// Where the incremental thing-type sweep goes on; category 4 wraps to 0 at the next step.
uint8_t g_sweepCategory = CollectableThingTypes::kCategories;
uint64_t g_sweepIndex = 0;

bool isDue(Timer& timer, int64_t period)
{
    if (timer.ticksElapsed() < period) return false;
    timer.restart();
    return true;
}

} // namespace

void GarbageCollection::setThingTypes(CollectableThingTypes* thingTypes)
{
    // Only the raw pointer is kept and nothing here deletes it, so the object must outlive its use
    // or be replaced by null first.
    s_thingTypes = thingTypes;
}

void GarbageCollection::setSpriteSheets(CollectableSpriteSheets* spriteSheets)
{
    s_spriteSheets = spriteSheets;
}

void GarbageCollection::poll()
{
    if (isDue(g_thingTypeTimer, kThingTypePeriod)) thingType();
    if (isDue(g_textureTimer, kTexturePeriod)) texture();
    if (isDue(g_pendingImageTimer, kPendingImagePeriod)) pendingImages();
    if (isDue(g_luaTimer, kLuaPeriod)) lua();
    if (isDue(g_spriteSheetTimer, kSpriteSheetPeriod)) spriteSheets();
}

void GarbageCollection::thingType()
{
    if (g_sweepCategory >= CollectableThingTypes::kCategories) g_sweepCategory = 0;
    const size_t size = s_thingTypes ? s_thingTypes->count(g_sweepCategory) : 0;
    // With 1,200 thing types in a category, three steps cover 0 to 499, 500 to 999 and 1000 to
    // 1199. If the count has shrunk below the saved index, stop becomes the count and the loop
    // does not run.
    const size_t stop = std::min<size_t>(size, g_sweepIndex + kThingTypesPerStep);
    for (size_t index = g_sweepIndex; index < stop; ++index) {
        if (s_thingTypes->hasTextures(g_sweepCategory, index) &&
            s_thingTypes->idleMillis(g_sweepCategory, index) > kThingTypeIdleMillis)
            s_thingTypes->releaseTextures(g_sweepCategory, index);
    }
    g_sweepIndex = stop;
    // An empty category, or no thing types at all, gives 0 == 0 here, so that step just moves on
    // to the next category.
    if (stop == size) {
        g_sweepIndex = 0;
        ++g_sweepCategory;
    }
}

void GarbageCollection::texture()
{
    // Exclusive, because both containers lose entries; pendingImages only reads the map and takes
    // the lock shared.
    std::unique_lock lock(g_textures.m_lock);
    // An animated texture is also held by the animated list, which is no user of it: with the cache's
    // reference that makes two.
    absl::erase_if(g_textures.m_textures, [](const auto& entry) {
        const TexturePtr& texture = entry.second;
        const long owners = texture->isAnimatedTexture() ? 2 : 1;
        return texture.use_count() <= owners && texture->getLastUseElapsed() > kTextureIdleMillis;
    });
    // Must follow the pass over the cache: an animated texture dropped there is left with the
    // list's single reference and goes in the same call, while one still cached counts two and
    // stays.
    std::erase_if(g_textures.m_animatedTextures, [](const AnimatedTexturePtr& texture) {
        return texture.use_count() == 1 && texture->getLastUseElapsed() > kTextureIdleMillis;
    });
}

void GarbageCollection::pendingImages()
{
    // These references keep the textures alive until the main thread has run the event, even if
    // the cache drops them in between.
    std::vector<TexturePtr> collected;
    {
        std::shared_lock lock(g_textures.m_lock);
        for (const auto& [key, texture] : g_textures.m_textures) {
            // A texture without a source path has no file to read its pixels from again, so its
            // copy has to stay.
            if (!texture->isAnimatedTexture() && texture->getPendingImage() && texture->getId() == 0 &&
                !texture->getSourcePath().empty() && texture->getLastUseElapsed() >= kPendingImageIdleMillis)
                collected.push_back(texture);
        }
    }
    if (collected.empty()) return;

    // Only the main thread uploads pixel copies, so only there can it tell one is still unused.
    g_mainDispatcher.addEvent([collected = std::move(collected)] {
        size_t released = 0;
        uint64_t bytes = 0;
        for (const TexturePtr& texture : collected) {
            // Tested again because the texture may have been uploaded, or its copy dropped,
            // between the scan and this event.
            if (texture->getId() != 0 || !texture->getPendingImage()) continue;
            texture->releasePendingImage();
            ++released;
            bytes += textureBytes(*texture);
        }
        if (released == 0) return;
        trimHeap();
        g_logger.info("[gc] freed pixel copies of {} unused textures (~{} MB)", released, bytes >> 20);
    });
}

void GarbageCollection::lua()
{
    g_lua.collectGarbage();
}

void GarbageCollection::spriteSheets()
{
    // Read before the release, so that loaded - freed is what remains; read afterwards, the freed
    // sheets would be subtracted twice.
    const size_t loaded = s_spriteSheets ? s_spriteSheets->loadedCount() : 0;
    const size_t freed = s_spriteSheets ? s_spriteSheets->release(kSpriteSheetIdleMillis, kSpriteSheetsKept) : 0;
    if (freed != 0) trimHeap();
    if (loaded != 0) {
        const size_t remain = loaded - freed;
        g_logger.info("[gc] sprite sheets: {} loaded, freed {}, {} remain (~{} MB)", loaded, freed, remain,
                      remain * kSpriteSheetKilobytes >> 10);
    }
    // Comes last so that the figures show the memory left after the release and the heap trim.
    reportMemory();
}
