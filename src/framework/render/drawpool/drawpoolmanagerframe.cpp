/*
 * Draws a frame through the backend and reports false when the legacy path must draw it instead.
 * Control runs from drawFrame, which takes each enabled pool's published program, to renderTaken,
 * which prepares textures, builds atlas passes, assembles m_frame, binds its targets and renders
 * it. Texture uploads and atlas queues count as spent only once the backend has rendered; on a
 * failure they are kept for the path or frame that follows.
 */
#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/renderregistry.h"
#include "framework/stats/profiler.h"

// tookPublications tells the caller whether the new frames were already swapped in. The legacy
// path then redraws its framebuffers although its own takeNewFrame finds nothing new.
bool DrawPoolManager::drawFrame(bool& tookPublications)
{
    tookPublications = false;
    if (!m_backend) return false;

    if (followViewport()) {
        m_backend->resize(m_lastScreenSize);
        // The count of 2 covers this frame and the next: it drops to 1 and then 0, with the
        // assembler invalidated both times, and the third frame may use the cache again.
        m_framesToRedrawTargets = 2;
    }
    // Mesa's threaded software rasteriser (llvmpipe) composites a pool's picture drawn at a new size as black
    // in the next frame that only composites it: the pools' targets are drawn again in that frame too.
    if (m_framesToRedrawTargets > 0) {
        --m_framesToRedrawTargets;
        m_assembler.invalidate();
    }

    // Checked before anything is taken, so a fallback from here leaves every publication in place.
    for (const auto& pool : m_pools) {
        if (pool->isEnabled() && !pool->hasCompleteProgram()) {
            warnIncompleteOnce(fmt::format(
                "[render] pool {} compiled incompletely; this frame and any like it fall back to the legacy path",
                static_cast<int>(pool->getType())));
            return false;
        }
    }

    std::array<PoolProgram*, kDrawPoolCount> taken{};
    for (size_t index = 0; index < kDrawPoolCount; ++index)
        if (m_pools[index]->isEnabled()) taken[index] = m_pools[index]->takePublished();
    tookPublications = true;
    if (renderTaken(taken)) return true;
    // The uploads go to the path that draws this frame instead.
    for (size_t index = 0; index < kDrawPoolCount; ++index)
        if (taken[index]) m_pools[index]->returnUploads(*taken[index]);
    return false;
}

// A pool may publish between the check in drawFrame and the taking, so completeness is checked
// again on the programs actually taken.
bool DrawPoolManager::renderTaken(const std::array<PoolProgram*, kDrawPoolCount>& taken)
{
    const FrameAssembler::Programs programs{taken[0], taken[1], taken[2], taken[3], taken[4]};
    for (const PoolProgram* program : programs) {
        if (program && !program->isComplete()) {
            warnIncompleteOnce("[render] a pool published an incomplete program mid-frame; falling back to the "
                               "legacy path");
            return false;
        }
    }

    // The order matters: preparing queues textures in the atlases, compiling turns the queues into
    // passes, and assembling reads those passes.
    prepareTextures(programs);
    compileAtlases();
    {
        const ProfileScope scope(Profiler::FrameAssemble);
        m_assembler.assemble(programs, m_atlasPasses, m_lastScreenSize, Painter::getShaderTime(), m_frame);
        bindTargets();
    }
    bool rendered = false;
    {
        const ProfileScope scope(Profiler::FrameBackendRender);
        rendered = m_backend->render(m_frame);
    }
    if (rendered)
        commitAtlases();
    else
        // The atlases keep their queues and build their passes again for a later frame.
        m_atlasPasses = {};
    return rendered;
}

void DrawPoolManager::prepareTextures(const FrameAssembler::Programs& programs)
{
    for (size_t index = 0; index < kDrawPoolCount; ++index) {
        if (!programs[index]) continue;
        TextureAtlas* const atlas = m_pools[index]->getAtlas().get();
        for (const TexturePtr& texture : programs[index]->keptTextures) {
            texture->create();
            // Queued now, its upload runs in this frame's atlas passes; the next recording draws it from there.
            if (atlas && texture->isAtlasManaged() && !texture->getAtlasRegion(atlas->getType()))
                atlas->addTexture(texture);
        }
    }
}

// A null entry means that the atlas is absent or has nothing to upload this frame; commitAtlases
// relies on it to clear only queues whose passes ran.
void DrawPoolManager::compileAtlases()
{
    const std::array<TextureAtlas*, 2> atlases = cpuAtlases();
    for (size_t index = 0; index < atlases.size(); ++index)
        m_atlasPasses[index] =
            atlases[index] && atlases[index]->buildUploadPasses() ? &atlases[index]->getUploadPasses() : nullptr;
}

void DrawPoolManager::commitAtlases()
{
    const std::array<TextureAtlas*, 2> atlases = cpuAtlases();
    for (size_t index = 0; index < atlases.size(); ++index)
        if (m_atlasPasses[index]) atlases[index]->clearPending();
    m_atlasPasses = {};
}

void DrawPoolManager::warnIncompleteOnce(const std::string& message)
{
    if (m_warnedIncomplete) return;
    m_warnedIncomplete = true;
    g_logger.warning(message);
}

// The targets are bound anew for each frame, after assembly, because the transient ones are known
// only from the passes in m_frame.
void DrawPoolManager::bindTargets()
{
    RenderRegistry& registry = RenderRegistry::instance();
    registry.clearTargets();
    for (size_t index = 0; index < kDrawPoolCount; ++index)
        registry.bindTarget(RenderTarget::poolHandle(static_cast<uint8_t>(index)),
                            m_pools[index]->getFrameBuffer().get());
    for (const TextureAtlas* atlas : cpuAtlases()) {
        if (!atlas) continue;
        atlas->forEachLayer([&](uint32_t targetId, FrameBuffer* layer) { registry.bindTarget(targetId, layer); });
    }
    for (const RenderPass& pass : m_frame.passes) {
        if (!RenderTarget::isTransient(pass.target)) continue;
        // The offset encodes pool and buffer: kTransientSlots itself, for example, means buffer 0
        // of pool 1.
        const uint32_t offset = pass.target - RenderTarget::kFirstTransient;
        DrawPool& pool = *m_pools[offset / RenderTarget::kTransientSlots];
        registry.bindTarget(
            pass.target,
            pool.getTemporaryFrameBuffer(static_cast<uint8_t>(offset % RenderTarget::kTransientSlots)).get());
    }
}
