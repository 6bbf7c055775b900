/*
 * Sizes the pool's own framebuffer and handles the temporary ones that nested drawing goes into. A
 * bind and its release only append objects to the action list and move m_stateIndex up and down;
 * the replay functions later do the real binding and compositing from those objects' fields. Binds
 * and releases must pair up, innermost first. The extent of the pool's framebuffer is written and
 * read under m_publishLock, so a reader gets size and scale together.
 */
#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/render/drawpool/drawhash.h"
#include "framework/render/drawpool/drawpool.h"

#include <mutex>

void DrawPool::resize(const Size& size, float scale)
{
    if (!m_frameBuffer) {
        m_frameBuffer = std::make_shared<FrameBuffer>();
        m_frameBuffer->setResetPainterOnBind(true);
    }
    // A negative size stops here with the framebuffer object already made, so a pool can be set up
    // before its real size is known.
    if (size.width() < 0 || size.height() < 0) return;
    if (!m_frameBuffer->resize(size, scale)) return;
    {
        std::lock_guard lock(m_publishLock);
        m_frameBufferExtent = FrameBufferExtent{m_frameBuffer->getSize(), m_frameBuffer->getScale()};
    }
    m_frameBuffer->prepare(Rect(), Rect(), Color::alpha);
    repaint();
}

std::optional<DrawPool::FrameBufferExtent> DrawPool::getFrameBufferExtent() const
{
    std::lock_guard lock(m_publishLock);
    return m_frameBufferExtent;
}

void DrawPool::bindFrameBuffer(const Size& size, const Color& color)
{
    // The colour goes to the state that the matching release restores, which composites the result.
    if (color != Color::white) currentState().color = color;
    // The last state cannot nest further: with 4 states, a bind at index 3 is only counted and
    // drawing goes on in that same state.
    if (m_stateIndex + 1u >= kStateCount) {
        ++m_frameBufferOverflow;
        return;
    }
    ++m_stateIndex;
    // Nested drawing starts from defaults, so the outer opacity applies once, to the composite.
    currentState() = DrawPoolState();
    ++m_frameBufferDepth;
    ++m_bindCount;

    // Replayed from its fields (replayBind): an object needs no callback of its own.
    DrawObject& object = actionList().emplace_back();
    object.frameBufferOp = FrameBufferOp::Bind;
    object.frameBufferSize = size;
}

void DrawPool::releaseFrameBuffer(const Rect& dest, uint8_t flipDirection)
{
    // Refused binds are the innermost ones, so their releases come first and must leave the state
    // index alone.
    if (m_frameBufferOverflow > 0) {
        --m_frameBufferOverflow;
        return;
    }
    if (m_stateIndex == 0) {
        if (!m_unboundReleaseWarned) {
            m_unboundReleaseWarned = true;
            g_logger.warning("[render] pool {} released a framebuffer that was never bound", static_cast<int>(m_type));
        }
        return;
    }
    --m_stateIndex;
    DrawPoolState& outer = currentState();
    DrawObject& object = actionList().emplace_back();
    object.frameBufferOp = FrameBufferOp::Release;
    object.flipDirection = flipDirection;
    object.destRect = dest;
    object.opacity = outer.opacity;
    // The outer state composites the result; its action goes with it.
    object.state = outer;
    outer.action = nullptr;

    // The whole destination: a composite that only changes its size is a change of the frame.
    if (m_frameBuffer && !dest.isNull()) {
        uint64_t hash = 0;
        drawhash::mix(hash, dest);
        m_hashStatus.insert(hash);
    }
    --m_frameBufferDepth;
}

void DrawPool::replayBind(uint8_t id, const Size& size)
{
    DrawPoolState().execute(*this);
    const FrameBufferPtr& frameBuffer = getTemporaryFrameBuffer(id);
    frameBuffer->resize(size, 1.0f);
    frameBuffer->bind();
}

void DrawPool::replayRelease(uint8_t id, const DrawObject& release)
{
    const FrameBufferPtr& frameBuffer = getTemporaryFrameBuffer(id);
    // Released before the outer state is executed, so that state and the draw act on the target
    // beneath.
    frameBuffer->release();
    release.state.execute(*this);
    const Size size = frameBuffer->getSize();
    frameBuffer->prepare(release.destRect, Rect(0, 0, size.width(), size.height()), Color::alpha,
                         static_cast<FrameBuffer::Flip>(release.flipDirection));
    frameBuffer->draw();
}

const FrameBufferPtr& DrawPool::getTemporaryFrameBuffer(uint8_t id)
{
    // An id past the end appends just one buffer, so new ids must come in order: with two buffers
    // held, the next is 2.
    if (id < m_temporaryFrameBuffers.size()) return m_temporaryFrameBuffers[id];
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->setSmooth(false);
    return m_temporaryFrameBuffers.emplace_back(std::move(frameBuffer));
}
