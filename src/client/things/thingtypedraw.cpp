/*
 * Records a thing type into the current draw pool and measures its frames. The draw call wraps the
 * phase, works out the frame index and passes the phase's atlas to recordFrame, using the one
 * already held or else asking requestAtlas. The screen rectangle that comes back tells it where to
 * put the light. The two size queries read the same frame records without recording anything.
 */
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypedrawobserver.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <optional>

namespace {

// Shaders that need the whole frame at once draw it into a square buffer of the type's footprint, placed
// centred on the frame.
void drawThroughFrameBuffer(DrawPool& pool, const Rect& screen, const TexturePtr& texture, const Rect& source,
                            const Color& color, int cells, float scale)
{
    // The cells are the type's area, taken as two at least: with 32-pixel sprites at scale 1, a
    // single cell gets a side of 64 and a 2 by 2 type gets 128.
    const int side = static_cast<int>(std::max(cells, 2) * g_gameConfig.getSpriteSize() * scale);
    // A frame 32 wide in a side of 64 is inset by 16. Releasing the buffer at the frame's corner
    // less the same inset brings the frame back to its own place on the screen.
    const Point inset(static_cast<int>((side - screen.width()) * 0.5),
                      static_cast<int>((side - screen.height()) * 0.5));
    pool.bindFrameBuffer(Size(side, side));
    pool.addTexturedRect(Rect(inset, screen.size()), texture, source, color);
    pool.releaseFrameBuffer(Rect(screen.topLeft() - inset, Size(side, side)));
    pool.resetShaderProgram();
}

} // namespace

void ThingType::draw(const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int phase,
                     const Color& color, bool drawThings, LightView* lightView)
{
    if (!g_drawPool.hasCurrentPool()) return;
    DrawPool& pool = g_drawPool.getCurrentPool();
    // The observer gets the phase as passed, before it is wrapped, and also hears of draws that
    // return early below.
    if (m_drawObserver)
        m_drawObserver->onDraw(*this, {dest, layer, xPattern, yPattern, zPattern, phase, color, drawThings});
    const bool addsLight = lightView && hasLight();
    // The light pass asks every thing of every visible tile: one without a light has nothing to place, and
    // finding its frame would cost it as much as drawing it.
    if (!drawThings && !addsLight) {
        pool.resetOnlyOnceParameters();
        return;
    }
    std::optional<Rect> screen;
    if (!m_null && m_animationPhases > 0) {
        // Phases past the last start over: with 3 phases, 7 becomes 1. The test for a phase count
        // above zero keeps this from dividing by zero.
        phase %= m_animationPhases;
        const uint32_t frameIndex = getTextureIndex(layer, xPattern, yPattern, zPattern);
        bool built = false;
        if (hasPhase(phase)) {
            m_lastUse.store(g_clock.millis(), std::memory_order_relaxed);
            // Recorded while the record is held in place, which spares the draw a copy of its pointer.
            m_textures[phase].read([&](const PhaseAtlas* atlas) {
                // Leaves built false, so the atlas is requested after the read. A frame index
                // outside a built atlas does not lead there: it just yields no rectangle.
                if (!atlas || !atlas->texture) return;
                built = true;
                screen = recordFrame(pool, *atlas, dest, frameIndex, color, drawThings);
            });
        }
        if (!built)
            if (const std::shared_ptr<const PhaseAtlas> atlas = requestAtlas(phase))
                screen = recordFrame(pool, *atlas, dest, frameIndex, color, drawThings);
    }
    // One-shot values set for this draw end with it even when it draws nothing.
    if (!screen || !drawThings) pool.resetOnlyOnceParameters();
    if (screen && addsLight) lightView->addLightSource(screen->center(), m_light, 1.0f);
}

// Answers where the frame lands on the screen, or nothing when the index is outside the atlas.
// Without drawThings the rectangle is still worked out, as the light needs its centre, but nothing
// is recorded.
std::optional<Rect> ThingType::recordFrame(DrawPool& pool, const PhaseAtlas& atlas, const Point& dest,
                                           uint32_t frameIndex, const Color& color, bool drawThings) const
{
    if (frameIndex >= atlas.frames.size()) return std::nullopt;
    const FrameRect& frame = atlas.frames[frameIndex];
    const Rect& visible = frame.textureRect;
    const auto raster = static_cast<float>(atlas.rasterScale);
    // The frame's rectangle is in unscaled pixels while the texture may be denser: at a raster
    // scale of 2, a frame at x 32 and 20 wide is read from x 64, 40 wide.
    const Rect source(static_cast<int>(visible.x1 * raster), static_cast<int>(visible.y1 * raster),
                      static_cast<int>(visible.width() * raster), static_cast<int>(visible.height() * raster));
    const float scale = pool.getScaleFactor();
    const int spriteSize = g_gameConfig.getSpriteSize();
    // Types larger than one cell extend left and up from dest. For a type 2 cells wide with
    // 32-pixel sprites, no displacement, a frame offset of 5 and scale 1, x shifts by 5 - 0 - 32 =
    // -27.
    const Point shift(
        static_cast<int>((frame.offset.x - m_displacement.x - (m_size.width() - 1) * spriteSize) * scale),
        static_cast<int>((frame.offset.y - m_displacement.y - (m_size.height() - 1) * spriteSize) * scale));
    const Rect screen(dest + shift,
                      Size(static_cast<int>(visible.width() * scale), static_cast<int>(visible.height() * scale)));
    if (!drawThings) return screen;
    // An opacity below 1 replaces the alpha of the colour passed in; it is not multiplied with it.
    const Color drawColor = m_opacity < 1.0f ? Color::fromChannels(color.r(), color.g(), color.b(), m_opacity) : color;
    if (pool.shaderNeedFramebuffer())
        drawThroughFrameBuffer(pool, screen, atlas.texture, source, drawColor, m_size.area(), scale);
    else
        pool.addTexturedRect(screen, atlas.texture, source, drawColor);
    return screen;
}

int ThingType::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int phase)
{
    const std::shared_ptr<const PhaseAtlas> atlas = requestAtlas(phase);
    if (!atlas || atlas->frames.empty()) return 0;
    // An index past the end is held at the last frame, unlike in recordFrame, which gives up on
    // it.
    const size_t index =
        std::min<size_t>(getTextureIndex(layer, xPattern, yPattern, zPattern), atlas->frames.size() - 1);
    const FrameRect& frame = atlas->frames[index];
    // A 64 by 64 origin rectangle with offset (10, 20) gives the larger of 54 and 44, so 54.
    return std::max(frame.originRect.width() - frame.offset.x, frame.originRect.height() - frame.offset.y);
}

uint8_t ThingType::getExactHeight()
{
    if (m_null || !hasPhase(0)) return 0;
    // Zero stands for not known yet, so a call that found no atlas stores nothing and the next one
    // tries again.
    if (const uint8_t cached = m_exactHeight.load(std::memory_order_relaxed)) return cached;
    getTexture(0);
    const std::shared_ptr<const PhaseAtlas> atlas = m_textures.front().load();
    if (!atlas || atlas->frames.empty()) return 0;
    const FrameRect& frame = atlas->frames.front();
    const auto height = static_cast<uint8_t>(frame.originRect.height() - frame.offset.y);
    m_exactHeight.store(height, std::memory_order_relaxed);
    return height;
}
