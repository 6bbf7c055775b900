/*
 * Puts the light map on the screen from the render side. Pixels handed over by the recording side
 * go into the texture first, so the frame shows the newest picture; then one quad multiplies the
 * texture over the map. The publish lock covers what both sides touch, while the quad and its
 * rectangles need none.
 */
#include "client/map/lightmaptarget.h"

#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/publishlock.h"

#include <array>
#include <mutex>

void LightMapTarget::draw(PublishLock& lock, const Rect& dest, const Rect& source, uint16_t tileSize)
{
    uploadWaitingPixels(lock);
    TexturePtr lightMap;
    {
        // The main thread may still be storing the texture; the copy keeps it alive through the
        // draw without holding the lock.
        const std::lock_guard guard(lock);
        lightMap = texture;
    }
    if (!lightMap || tileSize == 0) return;
    if (dest != lastDest || source != lastSource) {
        lastDest = dest;
        lastSource = source;
        rebuildCoords(dest, source, tileSize);
    }

    Painter& painter = *g_painter;
    painter.setCompositionMode(CompositionMode::Multiply);
    painter.setTransformMatrix(kIdentityMatrix);
    // The identity stands for the plain projection of the painter's resolution.
    painter.setResolution(painter.getResolution());
    painter.setShaderProgram(nullptr);
    painter.setOpacity(1.0f);
    painter.setColor(Color::white);
    // Unbound first, so that the texture's matrix is taken again after a resize kept its name.
    painter.setTexture(0, 0);
    painter.setTexture(lightMap);
    painter.drawCoords(coords, DrawMode::Triangles);
}

void LightMapTarget::uploadWaitingPixels(PublishLock& lock)
{
    // Spares the lock on frames without new pixels.
    if (!uploadPending.load(std::memory_order_acquire)) return;
    const std::lock_guard guard(lock);
    const auto bytes = static_cast<size_t>(pixelsSize.width()) * static_cast<size_t>(pixelsSize.height()) * 4;
    // The upload takes a bare pointer, so the buffer must match the size exactly: 18 × 14 cells
    // need 1008 bytes.
    if (texture && texture->getId() != 0 && pixelsSize.isValid() && pixels.size() == bytes) {
        texture->resize(pixelsSize);
        if (texture->getSize() == pixelsSize) texture->uploadPixels(pixels.data(), 0, 4, false);
    }
    uploadPending.store(false, std::memory_order_release);
}

void LightMapTarget::rebuildCoords(const Rect& dest, const Rect& source, uint16_t tileSize)
{
    coords.clear();
    coords.addRect(dest);
    const auto t = static_cast<float>(tileSize);
    // Framebuffer pixels become texels: with tiles of 32, x1 = 64 and width 480 give left 2 and
    // right 17.
    const float left = static_cast<float>(source.x1) / t;
    const float top = static_cast<float>(source.y1) / t;
    const float right = static_cast<float>(source.width()) / t + left;
    const float bottom = static_cast<float>(source.height()) / t + top;
    const std::array<float, 12> texels{left, top, right, top, left, bottom, left, bottom, right, top, right, bottom};
    coords.appendTextureCoords(texels.data(), texels.size());
}
