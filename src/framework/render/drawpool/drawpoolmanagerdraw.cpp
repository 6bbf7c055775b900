#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/textureupload.h"
#include "framework/stats/profiler.h"

void DrawPoolManager::draw()
{
    if (!m_pools[0]) return;
    const ProfileScope scope(Profiler::FrameDraw);
    bool taken = false;
    if (m_backend && drawFrame(taken)) return;
    if (g_window.hasGLContext())
        drawLegacy(taken);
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

bool DrawPoolManager::followViewport()
{
    const Size screenSize = g_graphics.getViewportSize();
    if (screenSize == m_lastScreenSize) return false;
    m_lastScreenSize = screenSize;
    m_projection = Painter::getProjectionMatrix(screenSize);
    g_painter->setResolution(screenSize, m_projection);
    return true;
}

void DrawPoolManager::drawLegacy(bool taken)
{
    followViewport();
    for (const auto& pool : m_pools)
        drawPool(*pool, taken);
    // The pool framebuffers now hold what the painter drew, which the frame path's cache knows nothing of.
    m_assembler.invalidate();
}

void DrawPoolManager::applyTextureUploads(DrawPool& pool)
{
    pool.takeTextureUploads(m_uploads);
    for (const TextureUpload& upload : m_uploads)
        applyTextureUpload(upload);
    m_uploads.clear();
}

void DrawPoolManager::drawPool(DrawPool& pool, bool taken)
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
    if ((pool.takeNewFrame() || taken) && hasTarget) {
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
