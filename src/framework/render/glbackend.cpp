/*
 * Executes a compiled frame with OpenGL: texture uploads first, then the passes in order, each
 * binding its target, clearing it if asked and drawing its packets through the shared painter.
 * Numeric handles in passes and packets are looked up in RenderRegistry, and one that does not
 * resolve skips that pass or packet while the frame goes on. m_blendEnabled mirrors OpenGL's blend
 * switch, so blending changes in this class must keep the two in step. Readback works separately
 * from a frame and copies pixels out of the screen or a framebuffer.
 */
#include "framework/render/glbackend.h"

#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texture.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/frame/renderframe.h"
#include "framework/render/renderregistry.h"
#include "framework/render/textureupload.h"

#include <GL/glew.h>
#include <cstring>

namespace {

// Null both for an unbound handle and for a framebuffer that has no texture yet, so callers need a
// single check.
FrameBuffer* boundTarget(uint32_t handle)
{
    FrameBuffer* const frameBuffer = RenderRegistry::instance().resolveTarget(handle);
    return frameBuffer && frameBuffer->getTexture() ? frameBuffer : nullptr;
}

// The shader parameters a material program reads, by uniform slot: {slot, first field, field count}.
struct ParamUniform
{
    int slot;
    size_t field;
    int count;
};
// An entry with count 2 sends two neighbouring fields: {15, 8, 2} puts params[8] and params[9]
// into slot 15. The field plus its count must stay within the 20 parameters.
constexpr ParamUniform kParamUniforms[] = {
    {14, 1, 1}, {15, 8, 2}, {16, 10, 2}, {17, 12, 2}, {20, 2, 1},
    {11, 3, 1}, {12, 4, 1}, {13, 5, 1},  {18, 14, 2}, {19, 16, 2},
};

void setParams(PainterShaderProgram& program, const std::array<float, 20>& params)
{
    // The program must be current before its uniforms are set; when it cannot be bound, they are
    // left alone.
    if (!program.bind()) return;
    for (const ParamUniform& uniform : kParamUniforms) {
        if (uniform.count == 1)
            program.setUniformValue(uniform.slot, params[uniform.field]);
        else
            program.setUniformValue(uniform.slot, params[uniform.field], params[uniform.field + 1]);
    }
}

} // namespace

bool GLBackend::init()
{
    if (!g_window.hasGLContext()) return false;
    glEnable(GL_BLEND);
    m_blendEnabled = true;
    return true;
}

void GLBackend::terminate()
{
    RenderRegistry::instance().clearTargets();
}

void GLBackend::resize(const Size& size)
{
    g_painter->setResolution(size, Painter::getProjectionMatrix(size));
}

void GLBackend::setBlending(bool enabled)
{
    // Saves redundant OpenGL calls, but is right only while the flag matches the real state.
    if (enabled == m_blendEnabled) return;
    m_blendEnabled = enabled;
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

bool GLBackend::render(const RenderFrame& frame)
{
    if (!g_window.hasGLContext()) return false;
    // Set directly instead of through setBlending, whose early return would trust a flag that
    // cannot know what other code did to GL_BLEND since the last frame.
    glEnable(GL_BLEND);
    m_blendEnabled = true;
    // Uploads come before the passes, so that packets of this frame sample the new pixels.
    for (const TextureUpload& upload : frame.uploads)
        applyTextureUpload(upload);
    for (const RenderPass& pass : frame.passes)
        executePass(pass);
    g_painter->resetState();
    setBlending(true);
    return true;
}

void GLBackend::executePass(const RenderPass& pass)
{
    FrameBuffer* frameBuffer = nullptr;
    if (pass.target != RenderTarget::kBackbuffer) {
        frameBuffer = RenderRegistry::instance().resolveTarget(pass.target);
        // An empty viewport would leave the target without storage: it keeps its size instead.
        if (frameBuffer && RenderTarget::isTransient(pass.target) && pass.viewport.isValid())
            frameBuffer->resize(pass.viewport.size(), 1.0f);
        // Checked after the resize, so that a temporary framebuffer is judged at the size this
        // pass needs. The warning is given once per backend, not once per frame.
        if (!frameBuffer || !frameBuffer->getTexture()) {
            if (!m_warnedUnboundTarget) {
                m_warnedUnboundTarget = true;
                g_logger.warning("[render] pass '{}' targets unbound handle {}; skipped", pass.label, pass.target);
            }
            return;
        }
        // The early return lies before this call, so the releaseTarget at the end always pairs
        // with it.
        frameBuffer->bindTarget();
    } else {
        const Size viewport = pass.viewport.size();
        // The projection spans the whole target when its size is known, while the resolution
        // follows the pass's viewport; a negative size, the default, means unknown.
        const bool known = pass.targetSize.width() >= 0 && pass.targetSize.height() >= 0;
        g_painter->setResolution(viewport, Painter::getProjectionMatrix(known ? pass.targetSize : viewport));
    }

    if (pass.loadOp == LoadOp::Clear) {
        g_painter->resetState();
        setBlending(true);
        if (frameBuffer) g_painter->setAlphaWriting(frameBuffer->isAlphaWriting());
        // A framebuffer cleared to a colour other than Color::alpha is filled by drawing; the
        // remaining clears go through the painter.
        if (frameBuffer && pass.clearColor.rgba() != Color::alpha.rgba())
            frameBuffer->drawColor(pass.clearColor);
        else
            g_painter->clear(pass.clearColor);
    }
    for (const RenderPacket& packet : pass.packets)
        drawPacket(pass, packet);
    if (frameBuffer) frameBuffer->releaseTarget();
}

void GLBackend::drawPacket(const RenderPass& pass, const RenderPacket& packet)
{
    if (packet.vertexCount == 0 || !pass.coords) return;

    uint32_t textureId = 0;
    uint16_t matrixIndex = 0;
    // A textured packet with texture 0 skips the lookup and is still drawn, with OpenGL name 0. An
    // id that fails to resolve drops the packet instead, before any painter state has changed.
    if (packet.textured && packet.texture != 0) {
        if (RenderTarget::isTexture(packet.texture)) {
            // A texture dying on another thread waits in the registry until this read is over; its OpenGL
            // name outlives the frame, as names are deleted on this thread between frames.
            const bool registered = RenderRegistry::instance().withTexture(packet.texture, [&](const Texture& texture) {
                textureId = texture.getId();
                matrixIndex = texture.getTextureMatrixId();
            });
            if (!registered) return;
        } else {
            const FrameBuffer* const source = boundTarget(packet.texture);
            if (!source) return;
            textureId = source->getTexture()->getId();
            matrixIndex = source->getTexture()->getTextureMatrixId();
        }
    }

    Painter& painter = *g_painter;
    if (painter.getColor().rgba() != packet.color.rgba()) painter.setColor(packet.color);
    painter.setOpacity(packet.opacity);
    // The range check keeps a number above 5 from being cast to the enum; it draws as Normal.
    painter.setCompositionMode(packet.compositionMode <= 5 ? static_cast<CompositionMode>(packet.compositionMode)
                                                           : CompositionMode::Normal);
    painter.setClipRect(packet.scissorEnabled ? packet.scissor : Rect());
    if (painter.getTransformMatrix() != packet.transform) painter.setTransformMatrix(packet.transform);
    painter.setAlphaWriting(packet.alphaWrite);
    setBlending(packet.blendEnabled);

    PainterShaderProgram* const program = resolveProgram(packet.materialId);
    if (!program && packet.materialId != 0 && !m_warnedMissingProgram) {
        m_warnedMissingProgram = true;
        g_logger.warning("[render] material {} has no GL program; drawing with the default", packet.materialId);
    }
    painter.setShaderProgram(program);
    // The parameters belong to the program, so they are sent once it has been chosen. Without a
    // program of its own the packet's parameters are ignored.
    if (program && packet.params) setParams(*program, *packet.params);
    painter.setTexture(textureId, matrixIndex);

    // Positions and texture coordinates take two floats per vertex, colours four: firstVertex 6
    // starts at float 12 in the first two arrays and at float 24 in the colours.
    const size_t offset = static_cast<size_t>(packet.firstVertex) * 2;
    const float* const colors = packet.vertexColored
                                    ? pass.coords->getColorArray().data() + static_cast<size_t>(packet.firstVertex) * 4
                                    : nullptr;
    painter.drawArrays(pass.coords->getVertexArray().data() + offset,
                       pass.coords->getTextureCoordArray().data() + offset, static_cast<int>(packet.vertexCount),
                       packet.textured, DrawMode::Triangles, colors);
}

// Id 2 gives the painter's own program and 18 the registered shader 2 (18 - 16). Ids 0, 1 and 3 to
// 15 give null, which drawPacket hands to the painter as no special program.
PainterShaderProgram* GLBackend::resolveProgram(uint16_t materialId) const
{
    if (materialId == Material::kReplaceColor) return g_painter->getTextureMaskProgram();
    if (materialId < Material::kFirstRegistered) return nullptr;
    return g_shaders.getShaderById(static_cast<uint8_t>(materialId - Material::kFirstRegistered)).get();
}

bool GLBackend::readback(const ReadbackRequest& request, ReadbackResult& result)
{
    // Cleared first, so that every early return leaves the result marked as failed.
    result.ok = false;
    if (!g_window.hasGLContext()) return false;

    FrameBuffer* frameBuffer = nullptr;
    Size target = g_graphics.getViewportSize();
    if (request.source != RenderTarget::kBackbuffer) {
        frameBuffer = boundTarget(request.source);
        if (!frameBuffer) return false;
        target = frameBuffer->getSize();
    }
    const Rect whole(0, 0, target.width(), target.height());
    // A region partly outside the target is cut to it, so the result can be smaller than
    // requested; width and height below report the real size.
    const Rect region = request.region.isValid() ? request.region.intersection(whole) : whole;
    if (!region.isValid()) return false;

    const int w = region.width();
    const int h = region.height();
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * h, 0);
    if (frameBuffer) frameBuffer->bindTarget();
    // Rows are packed without padding, as the rowBytes arithmetic expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts y from the bottom: in a target 600 high, a region with y1 = 10 and h = 100
    // starts at 600 - 10 - 100 = 490.
    glReadPixels(region.x1, whole.height() - region.y1 - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (frameBuffer) frameBuffer->releaseTarget();

    // OpenGL's rows run bottom-up; the result's run top-down.
    result.pixels.resize(bottomUp.size());
    for (int row = 0; row < h; ++row)
        std::memcpy(result.pixels.data() + rowBytes * row, bottomUp.data() + rowBytes * (h - 1 - row), rowBytes);
    result.width = static_cast<uint32_t>(w);
    result.height = static_cast<uint32_t>(h);
    result.ok = true;
    return true;
}
