#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/renderregistry.h"

void DrawPoolManager::draw()
{
    if (!m_pools[0]) return;
    if (g_window.hasGLContext())
        drawLegacy();
    else
        drainPools();
}

void DrawPoolManager::drainPools()
{
    for (const auto& pool : m_pools) {
        if (!pool) continue;
        pool->takeNewFrame();
        // Without a context nothing can take the pixels; dropping them keeps the list from growing.
        pool->takeTextureUploads(m_uploads);
        m_uploads.clear();
    }
}

void DrawPoolManager::drawLegacy()
{
    const Size screenSize = g_graphics.getViewportSize();
    if (screenSize != m_lastScreenSize) {
        m_lastScreenSize = screenSize;
        m_projection = Painter::getProjectionMatrix(screenSize);
        g_painter->setResolution(screenSize, m_projection);
    }
    for (const auto& pool : m_pools)
        drawPool(*pool);
}

void DrawPoolManager::applyTextureUploads(DrawPool& pool)
{
    pool.takeTextureUploads(m_uploads);
    for (const TextureUpload& upload : m_uploads) {
        RenderRegistry::instance().withTexture(upload.textureId, [&upload](Texture& texture) {
            // Pixels of another size would be read past their end.
            const Size size = texture.getSize();
            const auto bytes = static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4;
            if (texture.getId() == 0 || size != upload.size || upload.pixels.size() != bytes) return;
            texture.uploadPixels(upload.pixels.data(), 0, 4, false);
        });
    }
    m_uploads.clear();
}

void DrawPoolManager::drawPool(DrawPool& pool)
{
    if (!pool.isEnabled()) return;
    applyTextureUploads(pool);

    const FrameBufferPtr& frameBuffer = pool.getFrameBuffer();
    if (!frameBuffer) {
        // Drawn on the screen every frame, new recording or not.
        pool.takeNewFrame();
        drawObjects(pool);
        return;
    }
    // A framebuffer without a size yet shows nothing.
    const bool hasTarget = frameBuffer->getTexture() != nullptr;
    if (pool.takeNewFrame() && hasTarget) {
        // Placed first, so that the bind clears to this frame's colour.
        pool.placeFrameBuffer();
        frameBuffer->bind();
        drawObjects(pool);
        frameBuffer->release();
    }
    if (!hasTarget) return;

    g_painter->resetState();
    if (pool.m_onBeforeDraw) pool.m_onBeforeDraw();
    pool.placeFrameBuffer();
    frameBuffer->draw();
    if (pool.m_onAfterDraw) pool.m_onAfterDraw();
}

void DrawPoolManager::drawObjects(DrawPool& pool)
{
    uint8_t depth = DrawPool::kNoFrameBuffer;
    for (const DrawObject& object : pool.getDrawingObjects()) {
        switch (object.frameBufferOp) {
        case FrameBufferOp::Bind:
            pool.replayBind(++depth, object.frameBufferSize);
            break;
        case FrameBufferOp::Release:
            if (depth != DrawPool::kNoFrameBuffer) pool.replayRelease(depth--, object);
            break;
        case FrameBufferOp::None:
            drawObject(pool, object);
            break;
        }
    }
    // A bind the recording left open must not keep the pool's own target unbound.
    for (; depth != DrawPool::kNoFrameBuffer; --depth)
        pool.getTemporaryFrameBuffer(depth)->release();
    if (pool.getAtlas()) pool.getAtlas()->flush();
}

void DrawPoolManager::drawObject(const DrawPool& pool, const DrawObject& object)
{
    if (object.action) {
        object.action();
        return;
    }
    if (!object.coords) return;
    object.state.execute(pool);
    g_painter->drawCoords(*object.coords, DrawMode::Triangles);
}
