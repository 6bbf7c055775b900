#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/clearkeepingstorage.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/stats/profiler.h"

#include <iterator>
#include <mutex>
#include <vector>

namespace {

// Moves every upload of `from` onto the end of `to`, leaving `from` empty; an empty `to` takes `from`'s storage.
void appendUploads(std::vector<TextureUpload>& to, std::vector<TextureUpload>& from)
{
    if (from.empty()) return;
    if (to.empty()) {
        to.swap(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

} // namespace

void DrawPool::repaint()
{
    m_repaintRequested.store(true, std::memory_order_relaxed);
    // Any refresh delay up to a second counts as passed.
    m_refreshTimer.moveBack(1000);
}

uint16_t DrawPool::getRefreshDelay() const
{
    if (m_frameRefreshDelay != 0 && (m_refreshDelay == 0 || m_frameRefreshDelay < m_refreshDelay))
        return m_frameRefreshDelay;
    return m_refreshDelay;
}

bool DrawPool::canRefresh() const
{
    if (!m_enabled || hasNewFrame()) return false;
    const uint16_t delay = getRefreshDelay();
    return delay != 0 && m_refreshTimer.ticksElapsed() >= delay;
}

void DrawPool::beginRecording(const Rect& dest, const Rect& src, const Color& clearColor)
{
    m_recording.destRect = dest;
    m_recording.srcRect = src;
    m_recording.clearColor = clearColor;

    // A bind the last recording left open would start this one deeper, and every later one with it.
    if (m_stateIndex != 0 || m_frameBufferDepth != kNoFrameBuffer || m_frameBufferOverflow != 0) {
        if (!m_unclosedBindWarned) {
            m_unclosedBindWarned = true;
            g_logger.warning("[render] pool {} ended a recording with a framebuffer still bound; every recording "
                             "now starts unbound",
                             static_cast<int>(m_type));
        }
        m_stateIndex = 0;
        m_frameBufferDepth = kNoFrameBuffer;
        m_frameBufferOverflow = 0;
    }

    clearKeepingStorage(m_stateCoords);
    m_hashStatus.reset();
    currentState() = DrawPoolState();
    m_onlyOnceFlags = 0;
    m_bindCount = 0;
    m_frameRefreshDelay = 0;
    m_transformScale = 1.0f;
}

void DrawPool::publishFrameParameters()
{
    appendUploads(m_publishedUploads, m_textureUploads);
    m_published = m_recording;
}

void DrawPool::release()
{
    const ProfileScope scope(Profiler::PoolRelease);
    const bool repaintRequested = takeRepaintRequest();
    const uint16_t delay = getRefreshDelay();
    const bool unchanged = m_frameBuffer && !repaintRequested && m_hashStatus.isUnchanged() &&
                           (delay == 0 || m_refreshTimer.ticksElapsed() < delay);
    if (unchanged) {
        // The main thread keeps drawing what it has; only the placement, shader and uploads move on.
        for (auto& list : m_lists)
            list.clear();
        m_objects.clear();
        std::lock_guard lock(m_publishLock);
        publishFrameParameters();
        return;
    }

    m_refreshTimer.restart();
    // The recording is ordered and compiled on this side, which the main thread never touches; the lock
    // then only swaps vectors.
    for (auto& list : m_lists)
        appendList(m_objects, list);
    // Every vertex of an object with coloured vertices gets a colour: white for those of the draws without one
    // that joined it.
    for (DrawObject& object : m_objects)
        if (object.coords && object.coords->hasColors()) object.coords->colorLastVertices(Color::white, 0);
    compileFrame();
    {
        std::lock_guard lock(m_publishLock);
        publishFrameParameters();
        m_publishedObjects.swap(m_objects);
        std::swap(m_programs[Writing], m_programs[Published]);
        m_hasNewFrame.store(1, std::memory_order_release);
    }
    // A publication the main thread did not take comes back here and dies on this thread.
    m_objects.clear();
}

void DrawPool::compileFrame()
{
    if (!s_frameCompiler) return;
    const ProfileScope scope(Profiler::PoolCompile);
    if (!m_programs[Writing]) m_programs[Writing] = std::make_unique<PoolProgram>();
    PoolProgram& program = *m_programs[Writing];
    s_frameCompiler(*this, program);
    // The same recording faults recur every frame: one report per pool is enough to find them.
    if (program.isComplete() || m_compileErrorsReported) return;
    m_compileErrorsReported = true;
    for (const std::string& error : program.errors)
        g_logger.warning("[render] pool {} could not be compiled: {}", static_cast<int>(m_type), error);
}

bool DrawPool::swapInNewFrame()
{
    if (m_hasNewFrame.load(std::memory_order_relaxed) == 0) return false;
    m_publishedObjects.swap(m_drawingObjects);
    std::swap(m_programs[Published], m_programs[Drawing]);
    m_hasNewFrame.store(0, std::memory_order_release);
    return true;
}

bool DrawPool::takeNewFrame()
{
    std::lock_guard lock(m_publishLock);
    return swapInNewFrame();
}

bool DrawPool::hasCompleteProgram()
{
    std::lock_guard lock(m_publishLock);
    const auto& next = m_hasNewFrame.load(std::memory_order_relaxed) != 0 ? m_programs[Published] : m_programs[Drawing];
    return !next || next->isComplete();
}

PoolProgram* DrawPool::takePublished()
{
    std::lock_guard lock(m_publishLock);
    swapInNewFrame();
    PoolProgram* const program = m_programs[Drawing].get();
    if (!program) return nullptr;
    refreshProgramParams(*program);
    // A program drawn again must not run its uploads again: they might overwrite newer pixels.
    program->uploads.clear();
    appendUploads(program->uploads, m_publishedUploads);
    return program;
}

void DrawPool::returnUploads(PoolProgram& program)
{
    if (program.uploads.empty()) return;
    std::lock_guard lock(m_publishLock);
    m_publishedUploads.insert(m_publishedUploads.begin(), std::make_move_iterator(program.uploads.begin()),
                              std::make_move_iterator(program.uploads.end()));
    program.uploads.clear();
}

void DrawPool::refreshProgramParams(PoolProgram& program) const
{
    if (!program.poolTarget || !m_frameBuffer || !m_frameBuffer->getTexture()) return;
    program.targetTextureId = m_frameBuffer->getTexture()->getUniqueId();
    program.placeComposite(m_frameBuffer->getSize(), m_published.destRect, m_published.srcRect,
                           m_published.shaderParams);
}

bool DrawPool::hasTextureUploads()
{
    std::lock_guard lock(m_publishLock);
    return !m_publishedUploads.empty();
}

void DrawPool::takeTextureUploads(std::vector<TextureUpload>& uploads)
{
    std::lock_guard lock(m_publishLock);
    appendUploads(uploads, m_publishedUploads);
}

void DrawPool::placeFrameBuffer()
{
    FrameParameters placement;
    {
        std::lock_guard lock(m_publishLock);
        placement.destRect = m_published.destRect;
        placement.srcRect = m_published.srcRect;
        placement.clearColor = m_published.clearColor;
    }
    m_frameBuffer->prepare(placement.destRect, placement.srcRect, placement.clearColor);
}
