#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/net/profiler.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/renderregistry.h"

bool DrawPoolManager::drawFrame(bool& taken)
{
    taken = false;
    if (!m_backend) return false;

    const Size screenSize = g_graphics.getViewportSize();
    if (screenSize != m_lastScreenSize) {
        m_lastScreenSize = screenSize;
        m_projection = Painter::getProjectionMatrix(screenSize);
        g_painter->setResolution(screenSize, m_projection);
        m_assembler.invalidate();
        m_backend->resize(screenSize);
    }

    for (const auto& pool : m_pools) {
        if (pool->isEnabled() && !pool->hasCompleteProgram()) {
            warnIncompleteOnce(fmt::format(
                "[render] pool {} compiled incompletely; this frame and any like it fall back to the legacy path",
                static_cast<int>(pool->getType())));
            return false;
        }
    }

    FrameAssembler::Programs programs{};
    for (size_t index = 0; index < kDrawPoolCount; ++index)
        if (m_pools[index]->isEnabled()) programs[index] = m_pools[index]->takePublished();
    taken = true;
    for (const PoolProgram* program : programs) {
        if (program && !program->isComplete()) {
            warnIncompleteOnce("[render] a pool published an incomplete program mid-frame; falling back to the "
                               "legacy path");
            return false;
        }
    }

    m_frame.uploads.clear();
    for (size_t index = 0; index < kDrawPoolCount; ++index) {
        if (!programs[index]) continue;
        m_pools[index]->takeTextureUploads(m_frame.uploads);
        for (const TexturePtr& texture : programs[index]->keptTextures)
            texture->create();
    }
    {
        const ProfileScope scope(Profiler::FrameAssemble);
        m_assembler.assemble(programs, m_lastScreenSize, Painter::getShaderTime(), m_frame);
        bindTargets();
    }
    const ProfileScope scope(Profiler::FrameBackendRender);
    return m_backend->render(m_frame);
}

void DrawPoolManager::warnIncompleteOnce(const std::string& message)
{
    if (m_warnedIncomplete) return;
    m_warnedIncomplete = true;
    g_logger.warning(message);
}

void DrawPoolManager::bindTargets()
{
    RenderRegistry& registry = RenderRegistry::instance();
    registry.clearTargets();
    for (size_t index = 0; index < kDrawPoolCount; ++index)
        registry.bindTarget(RenderTarget::poolHandle(static_cast<uint8_t>(index)),
                            m_pools[index]->getFrameBuffer().get());
    for (const RenderPass& pass : m_frame.passes) {
        if (!RenderTarget::isTransient(pass.target)) continue;
        const uint32_t offset = pass.target - RenderTarget::kFirstTransient;
        DrawPool& pool = *m_pools[offset / RenderTarget::kTransientSlots];
        registry.bindTarget(
            pass.target,
            pool.getTemporaryFrameBuffer(static_cast<uint8_t>(offset % RenderTarget::kTransientSlots)).get());
    }
}
