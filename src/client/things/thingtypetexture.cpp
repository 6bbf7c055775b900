/*
 * Builds the textures of a thing type, one atlas per animation phase, from its sprites or a custom
 * image, and hands them to the drawing code. A request goes through requestAtlas, which returns a
 * finished atlas or starts a build, at once or on the worker pool, and returns null until there is
 * something to draw. The build copies the sprites into a grid of frames, records each frame's
 * visible rectangle, may swap in a picture of double resolution and stores the result last. The
 * flag m_loading lets one build run at a time for a thing type, and the slots in m_textures pass
 * the results between threads.
 */
#include "client/game/gameconfig.h"
#include "client/things/cellwisescale2x.h"
#include "client/things/hdreplacement.h"
#include "client/things/spritemanager.h"
#include "client/things/texturedimension.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"
#include "framework/graphics/garbagecollection/texturebytes.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The template layers of a creature: texture layer l keeps the pixels of mask colour l.
constexpr std::array<uint32_t, 5> kMaskColors = {0, 0xff0000ff, 0xff00ff00, 0xffff0000, 0xff00ffff};
// A creature of several layers keeps its outfit and four template masks per frame.
constexpr int kCreatureTextureLayers = 5;
// Where the GPU's limit is not known (no context yet), the grid of an overfull atlas grows no further.
constexpr int kAssumedMaxTextureSize = 4096;

// How the sprite messages name a category.
std::string_view kindName(ThingCategory category)
{
    // The category is the index, so the names must stay in the order of the enumerators.
    constexpr std::array<std::string_view, 4> kNames = {"item", "creature", "effect", "missile"};
    return category < kNames.size() ? kNames[category] : "unknown";
}

// White where the pixel has the mask colour, fully transparent elsewhere.
void keepMask(Image& sprite, uint32_t mask)
{
    // Works in place, so the sprite's own colours are gone afterwards.
    uint8_t* pixels = sprite.getPixelData();
    for (size_t i = 0; i < sprite.getPixelCount(); ++i) {
        uint32_t value;
        // Pixels are compared as whole 32-bit values, alpha included: on a little-endian machine
        // 0xff0000ff matches the bytes ff 00 00 ff. A pixel of the same colour with another alpha
        // becomes transparent.
        std::memcpy(&value, pixels + i * 4, 4);
        const uint32_t result = value == mask ? 0xffffffff : 0;
        std::memcpy(pixels + i * 4, &result, 4);
    }
}

// The smallest rectangle of pixels whose alpha is not 0 within cell; empty (x1 > x2) when there are none.
Rect visibleRect(const Image& atlas, const Rect& cell)
{
    // The corners start swapped so that the first visible pixel replaces all four. A cell from 0
    // to 31 without such a pixel comes back with x1 = 31 and x2 = 0.
    Rect visible;
    visible.x1 = cell.x2;
    visible.y1 = cell.y2;
    visible.x2 = cell.x1;
    visible.y2 = cell.y1;
    const uint8_t* pixels = atlas.getPixelData();
    // The cell's far edges are inclusive, and the clamp keeps the loop from reading past the
    // image.
    const int right = std::min(cell.x2, atlas.getWidth() - 1);
    const int bottom = std::min(cell.y2, atlas.getHeight() - 1);
    for (int y = cell.y1; y <= bottom; ++y)
        for (int x = cell.x1; x <= right; ++x) {
            if (pixels[(static_cast<size_t>(y) * atlas.getWidth() + x) * 4 + 3] == 0) continue;
            visible.x1 = std::min(visible.x1, x);
            visible.y1 = std::min(visible.y1, y);
            visible.x2 = std::max(visible.x2, x);
            visible.y2 = std::max(visible.y2, y);
        }
    return visible;
}

// The longest side of an atlas counted in sprites, not pixels: a limit of 4096 with sprites of 32
// pixels gives 128. A sprite size of 0 is taken as 1 to avoid dividing by zero.
int maxAtlasSide(int spriteSize)
{
    const int maxTextureSize = g_graphics.getMaxTextureSize();
    return (maxTextureSize > 0 ? maxTextureSize : kAssumedMaxTextureSize) / std::max(spriteSize, 1);
}

} // namespace

// Phase 0 answers for the whole thing type. The call to getTexture is made for its effect, since
// it may build the phase or start the build, and the scale is then read from the slot whether or
// not a texture came back.
int32_t ThingType::getRasterScale()
{
    if (!hasPhase(0)) return 1;
    getTexture(0);
    return m_textures.front().rasterScale();
}

TexturePtr ThingType::getTexture(int phase)
{
    const std::shared_ptr<const PhaseAtlas> atlas = requestAtlas(phase);
    return atlas ? atlas->texture : nullptr;
}

// Null means "nothing to draw now", not necessarily an error: the thing may be null, the phase
// absent or failed, or a build still running. Callers ask again on a later frame.
std::shared_ptr<const PhaseAtlas> ThingType::requestAtlas(int phase)
{
    if (m_null || !hasPhase(phase)) return nullptr;
    // Relaxed order is enough for a time stamp through which no other data is published. It is set
    // before the slot is looked at, so a request that finds no texture counts as a use too.
    m_lastUse.store(g_clock.millis(), std::memory_order_relaxed);
    PhaseTexture& slot = m_textures[phase];
    // An atlas without a texture counts as not built.
    if (std::shared_ptr<const PhaseAtlas> atlas = slot.load(); atlas && atlas->texture) return atlas;
    // Stops a phase with a missing sprite from being built, and its error logged, on every frame.
    if (slot.hasFailed(g_sprites.getLoadGeneration())) return nullptr;
    bool expected = false;
    // Only the caller that turns the flag from false to true goes on to build; the others return
    // without waiting.
    if (!m_loading.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return nullptr;

    // The interface pool shows the catalog's items at once rather than empty for a frame.
    const bool async = g_app.isLoadingAsyncTexture() &&
                       !(usesSpriteSheets() && g_drawPool.getCurrentType() == DrawPoolType::FOREGROUND);
    // The direct way builds just the phase asked for, while the worker below builds all of them.
    if (!async) {
        buildTexture(phase);
        m_loading.store(false, std::memory_order_release);
        std::shared_ptr<const PhaseAtlas> atlas = slot.load();
        return atlas && atlas->texture ? atlas : nullptr;
    }
    // The captured shared pointer keeps the thing type alive until the worker is done. Phases
    // already stored are served meanwhile, because requestAtlas looks at the slot before the flag.
    g_asyncPool.detach([self = static_self_cast<ThingType>()] {
        self->buildAllTextures();
        self->m_loading.store(false, std::memory_order_release);
    });
    return nullptr;
}

void ThingType::buildAllTextures()
{
    for (size_t phase = 0; phase < m_textures.size(); ++phase)
        buildTexture(static_cast<int>(phase));
}

// Runs while m_loading is set. The slot gets its atlas in the last step, so a reader on another
// thread finds no half-filled frames. A phase that is built or has failed returns early.
void ThingType::buildTexture(int phase)
{
    PhaseTexture& slot = m_textures[phase];
    if (slot.texture()) return;
    // Read before any sprite is fetched, so a failure is recorded for the sprites the build began
    // with, even if others are loaded meanwhile.
    const uint32_t spriteGeneration = g_sprites.getLoadGeneration();
    if (slot.hasFailed(spriteGeneration)) return;

    const int spriteSize = g_gameConfig.getSpriteSize();
    const int width = m_size.width();
    const int height = m_size.height();
    const bool creatureLayers = m_category == ThingCategoryCreature && m_layers > 1;
    // A layered creature with 4 x 3 x 1 patterns needs 4 * 3 * 1 * 5 = 60 frames. For other things
    // the layers of a pattern are copied into the same frame, which makes 12.
    const int layers = creatureLayers ? kCreatureTextureLayers : m_layers;
    const int textureLayers = creatureLayers ? kCreatureTextureLayers : 1;
    const int frameCount = m_numPatternX * m_numPatternY * m_numPatternZ * textureLayers;

    // The grid is measured in sprites; multiplied by the sprite size it gives pixels.
    const Size grid = getBestTextureDimension(width, height, frameCount, spriteSize, maxAtlasSide(spriteSize));
    if (!grid.isValid() || width <= 0 || height <= 0) {
        g_logger.error("Thing {} ({}, {}) has {} frames of {}x{} cells, more than the largest texture holds", m_name,
                       m_id, kindName(m_category), frameCount, width, height);
        slot.markFailed(spriteGeneration);
        return;
    }
    const Size atlasSize = grid * spriteSize;
    ImagePtr atlas;
    // A custom image stands in for the whole atlas of phase 0, so its frames must already lie in
    // this grid. If it cannot be used, the sprites are copied as usual.
    const bool useCustomImage = phase == 0 && !m_customImage.empty() && (atlas = loadCustomImage(atlasSize));
    if (!atlas) atlas = std::make_shared<Image>(atlasSize);
    const bool newAssets = usesSpriteSheets();

    auto built = std::make_shared<PhaseAtlas>();
    built->frames.resize(static_cast<size_t>(frameCount));
    bool transparent = false;
    const int columns = grid.width() / width;
    for (int z = 0; z < m_numPatternZ; ++z)
        for (int y = 0; y < m_numPatternY; ++y)
            for (int x = 0; x < m_numPatternX; ++x)
                for (int l = 0; l < layers; ++l) {
                    // The four template layers are all cut from sprite layer 1, each with its own
                    // mask colour.
                    const bool masked = m_category == ThingCategoryCreature && l > 0;
                    const int spriteLayer = masked ? 1 : l;
                    const uint32_t frame = getTextureIndex(l % textureLayers, x, y, z);
                    // Frames fill the grid row by row. With frames of 2x2 sprites of 32 pixels and
                    // 4 columns, frame 5 is in column 1 of row 1 and starts at (64, 64).
                    const Point cell(width * static_cast<int>(frame % columns) * spriteSize,
                                     height * static_cast<int>(frame / columns) * spriteSize);
                    if (!useCustomImage) {
                        const SpriteCopy copy{*atlas, cell, masked ? kMaskColors[l] : 0, l, spriteLayer, x, y,
                                              z,      phase};
                        const SpriteCopyResult result = newAssets ? copyFrameSprite(copy) : copyCellSprites(copy);
                        // The unfinished atlas is dropped without marking a failure, so a later
                        // request starts the phase again.
                        if (result == SpriteCopyResult::Loading) return;
                        if (result == SpriteCopyResult::Missing) {
                            slot.markFailed(spriteGeneration);
                            return;
                        }
                        transparent = transparent || result == SpriteCopyResult::Transparent;
                    }
                    // Where layers share a frame, this is redone after each layer and the last
                    // pass counts. A cell at (64, 64) whose visible pixels start at (70, 69) gets
                    // the offset (6, 5).
                    FrameRect& rect = built->frames[frame];
                    rect.originRect = Rect(cell, Size(width * spriteSize, height * spriteSize));
                    rect.textureRect = visibleRect(*atlas, rect.originRect);
                    rect.offset = rect.textureRect.topLeft() - cell;
                }

    if (transparent || m_opacity < 1.0f) atlas->setZeroBytes(true);
    // 255 stands for undecided: the exchange succeeds only in that state, so later phases leave
    // the answer alone.
    uint8_t unknown = 255;
    m_opaque.compare_exchange_strong(unknown, atlas->hasZeroBytes() ? 0 : 1);

    ImagePtr image = atlas;
    // The frame rectangles stay in unscaled atlas pixels; a raster scale of 2 tells readers that
    // the image is finer than they are.
    built->rasterScale = 1;
    if (newAssets) {
        ImagePtr hd;
        if (m_category == ThingCategoryCreature) hd = loadHdOutfit(m_id, phase, atlasSize);
        if (!hd && m_category == ThingCategoryItem && !useCustomImage) {
            hd = loadHdItem(m_id, phase, atlasSize);
            // The material is only tried for ground without transparency that has no HD picture of
            // its own.
            if (!hd && isGround() && !atlas->hasZeroBytes() && g_things.isHdRuntimeUpscale())
                hd = loadHdGroundMaterial(m_id, phase, atlasSize);
        }
        if (hd) {
            image = hd;
            built->rasterScale = 2;
        }
    }
    // The last resort when no HD picture was found. A custom image is not enlarged.
    if (built->rasterScale == 1 && !useCustomImage && g_things.isHdRuntimeUpscale()) {
        image = cellwiseScale2x(*atlas, Size(width * spriteSize, height * spriteSize));
        built->rasterScale = 2;
    }
    built->texture = std::make_shared<Texture>(image, false, false);
    built->texture->allowAtlasCache();
    slot.store(std::move(built));
}

ImagePtr ThingType::loadCustomImage(const Size& atlasSize) const
{
    ImagePtr image;
    try {
        image = Image::load(m_customImage);
    } catch (const std::exception& e) {
        g_logger.error("Custom image '{}' of thing {} cannot be read ({}); its sprites are drawn instead",
                       m_customImage, m_id, e.what());
        return nullptr;
    }
    // A larger image passes, since frames are addressed from its top-left corner.
    if (!image || image->getWidth() < atlasSize.width() || image->getHeight() < atlasSize.height()) {
        g_logger.error("Custom image '{}' of thing {} is no PNG image of at least {}x{} pixels; its sprites are "
                       "drawn instead",
                       m_customImage, m_id, atlasSize.width(), atlasSize.height());
        return nullptr;
    }
    return image;
}

// Used with sprite sheets, where one sprite covers the whole frame; the index is therefore asked
// for with -1 instead of a cell.
ThingType::SpriteCopyResult ThingType::copyFrameSprite(const SpriteCopy& copy) const
{
    const uint32_t index = getSpriteIndex(-1, -1, copy.spriteLayer, copy.x, copy.y, copy.z, copy.phase);
    const int id = index < m_sprites.size() ? static_cast<int>(m_sprites[index]) : 0;
    bool loading = false;
    ImagePtr sprite = g_sprites.getSpriteImage(id, loading);
    if (loading) return SpriteCopyResult::Loading;
    if (!sprite) {
        g_logger.error("Failed to fetch sprite id {} for thing {} ({}, {}), layer {}, pattern {}x{}x{}, frame {}", id,
                       m_name, m_id, kindName(m_category), copy.layer, copy.x, copy.y, copy.z, copy.phase);
        return SpriteCopyResult::Missing;
    }
    if (copy.mask != 0) keepMask(*sprite, copy.mask);
    const int spriteSize = g_gameConfig.getSpriteSize();
    // A sprite smaller than the frame is set against the bottom-right corner: 32x64 pixels in a
    // frame of 2x2 sprites of 32 start 32 pixels to the right and 0 down.
    const Point corner(copy.cell.x + (m_size.width() - sprite->getWidth() / spriteSize) * spriteSize,
                       copy.cell.y + (m_size.height() - sprite->getHeight() / spriteSize) * spriteSize);
    copy.atlas.blit(corner, sprite);
    return sprite->hasZeroBytes() ? SpriteCopyResult::Transparent : SpriteCopyResult::Copied;
}

// Used without sprite sheets, where each cell of the frame has its own sprite. A sprite that is
// not there leaves its cell empty, so this way does not report Missing.
ThingType::SpriteCopyResult ThingType::copyCellSprites(const SpriteCopy& copy) const
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    SpriteCopyResult result = SpriteCopyResult::Copied;
    for (int h = 0; h < m_size.height(); ++h)
        for (int w = 0; w < m_size.width(); ++w) {
            const uint32_t index = getSpriteIndex(w, h, copy.spriteLayer, copy.x, copy.y, copy.z, copy.phase);
            const int id = index < m_sprites.size() ? static_cast<int>(m_sprites[index]) : 0;
            bool loading = false;
            ImagePtr sprite = g_sprites.getSpriteImage(id, loading);
            if (loading) return SpriteCopyResult::Loading;
            if (!sprite) continue;
            if (w == 0 && h == 0 && sprite->hasZeroBytes()) result = SpriteCopyResult::Transparent;
            if (copy.mask != 0) keepMask(*sprite, copy.mask);
            // Cells count from the bottom right: in a 2x2 thing with 32-pixel sprites, w = 0, h =
            // 0 goes to (32, 32) and w = 1, h = 1 to (0, 0).
            copy.atlas.blit(Point(copy.cell.x + (m_size.width() - w - 1) * spriteSize,
                                  copy.cell.y + (m_size.height() - h - 1) * spriteSize),
                            sprite);
        }
    return result;
}

void ThingType::releaseTextures()
{
    for (PhaseTexture& phase : m_textures)
        phase.releaseTexture();
}

// Adds to the caller's sums without resetting them, so one set can run over many things. A texture
// with both a GPU id and a pending image counts its bytes twice in totalBytes, once in cpuBytes
// and once in count.
void ThingType::accumulateTextureMemory(uint64_t& totalBytes, uint64_t& cpuBytes, uint64_t& count) const
{
    for (const PhaseTexture& phase : m_textures) {
        const TexturePtr texture = phase.texture();
        if (!texture) continue;
        ++count;
        const uint64_t bytes = textureBytes(*texture);
        if (texture->getId() != 0) totalBytes += bytes;
        if (texture->getPendingImage()) {
            totalBytes += bytes;
            cpuBytes += bytes;
        }
    }
}
