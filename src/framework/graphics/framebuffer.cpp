/*
 * Renders into a texture through an OpenGL frame buffer object and draws that texture elsewhere or
 * saves it as a picture. resize makes the texture, projection and full-size quad that the rest
 * relies on, so it comes first; then bind, painting and release fill the texture, and prepare and
 * draw show it. A static records the current binding, and each object remembers the one it
 * replaced, so releases must run in the reverse order of binds. Deletion and screenshots requested
 * off the main thread are posted to the main dispatcher.
 */
#include "framework/graphics/framebuffer.h"

#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/platform/platformwindow.h"
#include "framework/stdext/thread.h"

#include <GL/glew.h>
#include <algorithm>
#include <vector>

// Kept beside OpenGL's own state so that binding need not query the driver; a bind that bypasses
// internalBind would make it stale.
uint32_t FrameBuffer::s_currentBinding = 0;

FrameBuffer::FrameBuffer()
{
    // Without a context the id stays 0, and the destructor then has nothing to delete.
    if (!g_window.hasGLContext()) return;
    glGenFramebuffers(1, &m_id);
    if (m_id == 0) g_logger.warning("Unable to create framebuffer object");
}

FrameBuffer::~FrameBuffer()
{
    if (!g_graphics.isInitialized() || m_id == 0) return;
    // The event captures the id by value because the object is gone by the time it runs.
    g_mainDispatcher.addEvent([id = m_id] {
        // Deleting the bound frame buffer binds the screen.
        if (s_currentBinding == id) s_currentBinding = 0;
        glDeleteFramebuffers(1, &id);
    });
}

Size FrameBuffer::getSize() const
{
    return m_texture ? m_texture->getSize() : Size();
}

// The texture has the full size while the projection covers the size divided by the scale: 800x600
// at scale 2 gives a 400x300 scene spread over 800x600 pixels. Each side of the scaled scene is at
// least 1, and a scale of 0 or less counts as 1.
bool FrameBuffer::resize(const Size& size, float scale)
{
    if (scale <= 0.0f) scale = 1.0f;
    Size scaledSize = size;
    if (scale != 1.0f)
        scaledSize = Size(std::max(1, static_cast<int>(static_cast<float>(size.width()) / scale)),
                          std::max(1, static_cast<int>(static_cast<float>(size.height()) / scale)));
    if (m_texture && m_texture->getSize() == size && m_scale == scale) return false;

    m_scale = scale;
    m_scaledSize = scaledSize;
    m_texture = std::make_shared<Texture>(size);
    // The smoothing flag is applied only here, so a later setSmooth waits for the next texture.
    m_texture->setSmooth(m_smooth);
    // OpenGL keeps frame-buffer rows bottom up.
    m_texture->setUpsideDown(true);
    m_projection = Painter::getProjectionMatrix(m_scaledSize);

    m_screenQuad.clear();
    m_screenQuad.addRect(Rect(0, 0, m_scaledSize.width(), m_scaledSize.height()));

    if (g_window.hasGLContext()) {
        internalBind();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getId(), 0);
        // An incomplete target is only logged; the new texture stays and the result is still true.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            g_logger.warning("Unable to setup framebuffer object");
        } else {
            // A new texture's contents are undefined, and an active scissor box would confine the
            // clear to a part of it. The test is restored to what it was.
            const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
            if (scissor) glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            if (scissor) glEnable(GL_SCISSOR_TEST);
        }
        internalRelease();
    }
    return true;
}

void FrameBuffer::internalBind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_id);
    // The old binding must be saved before the static is overwritten. There is one slot per
    // object, so nesting works between different frame buffers, but binding the same one twice
    // would lose the outer binding.
    m_previousBinding = s_currentBinding;
    s_currentBinding = m_id;
}

void FrameBuffer::internalRelease()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_previousBinding);
    s_currentBinding = m_previousBinding;
}

void FrameBuffer::bindTarget()
{
    internalBind();
    m_savedResolution = g_painter->getResolution();
    m_savedProjection = g_painter->getProjectionMatrix();
    g_painter->setResolution(getSize(), m_projection);
}

void FrameBuffer::bind()
{
    internalBind();
    // The reset precedes the saving, so release brings back the resolution and projection as they
    // are after it. Other painter state set here, such as alpha writing, is not restored by
    // release.
    if (m_resetPainterOnBind) g_painter->resetState();
    m_savedResolution = g_painter->getResolution();
    m_savedProjection = g_painter->getProjectionMatrix();
    g_painter->setResolution(getSize(), m_projection);
    g_painter->setAlphaWriting(m_alphaWriting);

    if (!m_clearOnBind) return;
    // The transparent default clears directly; another colour is painted as a quad in scaled
    // units, which fills the texture under the projection just set.
    if (m_color == Color::alpha) {
        g_painter->clear(Color::alpha);
        return;
    }
    g_painter->setTexture(nullptr);
    g_painter->setColor(m_color);
    g_painter->drawCoords(m_screenQuad, DrawMode::TriangleStrip);
}

// Ends both bind and bindTarget, since both save the same three things: binding, resolution and
// projection.
void FrameBuffer::release()
{
    internalRelease();
    g_painter->setResolution(m_savedResolution, m_savedProjection);
}

// Call it after resize, because an invalid rectangle takes the current texture size. The colour
// does not tint this quad: bind uses it for its next clear. The quad is kept, so draw can be
// repeated without preparing again.
void FrameBuffer::prepare(const Rect& destination, const Rect& source, const Color& color, Flip flip)
{
    const Rect whole(0, 0, getSize().width(), getSize().height());
    const Rect dest = destination.isValid() ? destination : whole;
    const Rect src = source.isValid() ? source : whole;
    m_color = color;

    m_drawQuad.clear();
    switch (flip) {
    case Flip::Horizontal:
        m_drawQuad.addHorizontallyFlippedRect(dest, src);
        break;
    case Flip::Vertical:
        m_drawQuad.addUpsideDownRect(dest, src);
        break;
    default:
        m_drawQuad.addRect(dest, src);
        break;
    }
}

void FrameBuffer::draw()
{
    // With blending off the texture's pixels replace the target's, alpha included. Blending is on
    // afterwards whatever it was before.
    if (m_disableBlend) glDisable(GL_BLEND);
    g_painter->setCompositionMode(static_cast<CompositionMode>(m_compositionMode));
    g_painter->setTexture(m_texture);
    g_painter->drawCoords(m_drawQuad, DrawMode::TriangleStrip);
    g_painter->setCompositionMode(CompositionMode::Normal);
    if (m_disableBlend) glEnable(GL_BLEND);
}

// Fills whichever target is bound, using the quad resize built; it does not bind this one.
void FrameBuffer::drawColor(const Color& color)
{
    g_painter->setTexture(nullptr);
    g_painter->setColor(color);
    g_painter->drawCoords(m_screenQuad, DrawMode::TriangleStrip);
}

void FrameBuffer::doScreenshot(std::string file, uint16_t cropX, uint16_t cropY)
{
    if (file.empty()) return;
    if (stdext::getThreadId() == g_mainThreadId) {
        readScreenshot(file, cropX, cropY);
        return;
    }
    // The pixels can only be read on the main thread. The weak pointer does not keep the frame
    // buffer alive, so if it is gone when the event runs, no picture is saved.
    g_mainDispatcher.addEvent([weak = weak_from_this(), file = std::move(file), cropX, cropY] {
        if (const FrameBufferPtr self = weak.lock()) self->readScreenshot(file, cropX, cropY);
    });
}

void FrameBuffer::readScreenshot(const std::string& file, uint16_t cropX, uint16_t cropY)
{
    const Size size = getSize();
    const Size picture(size.width() - cropX, size.height() - cropY);
    // Checked before the area is converted to an unsigned size, where a negative side could ask
    // for a huge buffer.
    if (picture.width() <= 0 || picture.height() <= 0) {
        g_logger.error("Can't do map screenshot: cropping {}x{} leaves nothing of the {}x{} picture", cropX, cropY,
                       size.width(), size.height());
        return;
    }
    auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(picture.area()) * 4);
    // Rows come bottom up: a third of the columns' crop goes on the left, two thirds of the rows' crop at
    // the bottom of the picture.
    internalBind();
    // A crop of 90x90 starts at column 30 and row 60, which leaves 60 columns off the right and 30
    // rows off the top. Four bytes per pixel keep the rows on OpenGL's default 4-byte alignment,
    // so the buffer needs no padding.
    glReadPixels(cropX / 3, static_cast<int>(cropY / 1.5), picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels->data());
    internalRelease();

    // Only the encoding and writing leave the main thread. The task shares the pixel buffer and
    // does not touch the frame buffer, which may be redrawn or destroyed meanwhile.
    g_asyncPool.detach([file, picture, pixels] {
        try {
            Image image(picture, 4, std::move(*pixels));
            // The rows were read bottom up, whereas a PNG is stored from the top.
            image.flipVertically();
            image.setOpacity(255);
            image.savePNG(file);
        } catch (const std::exception& e) {
            g_logger.error("Can't do map screenshot: {}", e.what());
        }
    });
}
