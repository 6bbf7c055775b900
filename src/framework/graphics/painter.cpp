/*
 * Turns draw requests into OpenGL calls around a set of cached values. Colour, transform and
 * projection wait in members until drawArrays() or drawLine() hands them to the program it binds,
 * while blending, clipping, alpha writing and the viewport go through apply functions that read
 * the cache. Both draws expect the position and texture-coordinate arrays to be enabled on entry
 * and leave them enabled. The resolution has to be set before the clip rectangle, because the
 * scissor box is worked out from its height.
 */
#include "framework/graphics/painter.h"

#include "framework/core/clock.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/shaders/paintershadersources.h"
#include "framework/graphics/shaders/shadertime.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>

std::unique_ptr<Painter> g_painter;

Painter::Painter() : m_blendEquation(GL_FUNC_ADD)
{
    setResolution(g_window.getSize());

    m_drawTexturedProgram =
        makeProgram(glsl::kTexturedVertexMain, glsl::kPositionFunction, glsl::kFragmentMain, glsl::kTexturedPixel);
    m_drawSolidColorProgram =
        makeProgram(glsl::kPlainVertexMain, glsl::kPositionFunction, glsl::kFragmentMain, glsl::kSolidPixel);
    m_drawTextureMaskProgram =
        makeProgram(glsl::kTexturedVertexMain, glsl::kPositionFunction, glsl::kFragmentMain, glsl::kMaskPixel);
    m_drawLineProgram = makeProgram(glsl::kLineVertex, {}, glsl::kLineFragment, {});

    // What follows calls OpenGL directly and needs a context.
    if (!g_window.hasGLContext()) return;
    ShaderProgram::release();
    // The setters skip values equal to the cache, so the starting values have to be pushed once by
    // hand.
    refreshState();
    // Positions and texture coordinates stay enabled; only untextured draws switch the second off meanwhile.
    // Vertex colours are switched on only for the draws that carry them.
    ShaderProgram::enableAttributeArray(PainterShaderProgram::VERTEX_ATTR);
    ShaderProgram::enableAttributeArray(PainterShaderProgram::TEXCOORD_ATTR);
}

// Each stage is compiled from its two parts joined into one source, the first part leading; a
// stage that is complete in its first part passes an empty second one.
PainterShaderProgramPtr Painter::makeProgram(std::string_view vertex1, std::string_view vertex2,
                                             std::string_view fragment1, std::string_view fragment2)
{
    auto program = std::make_shared<PainterShaderProgram>();
    program->addShaderFromSourceCode(GL_VERTEX_SHADER, std::string(vertex1).append(vertex2));
    program->addShaderFromSourceCode(GL_FRAGMENT_SHADER, std::string(fragment1).append(fragment2));
    program->link();
    return program;
}

void Painter::setCompositionMode(CompositionMode mode)
{
    if (mode == m_compositionMode) return;
    m_compositionMode = mode;
    applyCompositionMode();
}

void Painter::setBlendEquation(uint32_t equation)
{
    if (equation == m_blendEquation) return;
    // Kept as given, so getBlendEquation() returns even an unsupported value while OpenGL is using
    // add.
    m_blendEquation = equation;
    applyBlendEquation();
}

void Painter::resetBlendEquation()
{
    setBlendEquation(GL_FUNC_ADD);
}

void Painter::setClipRect(const Rect& clipRect)
{
    if (clipRect == m_clipRect) return;
    m_clipRect = clipRect;
    applyClipRect();
}

void Painter::setAlphaWriting(bool enable)
{
    if (enable == m_alphaWriting) return;
    m_alphaWriting = enable;
    applyAlphaWriting();
}

void Painter::setTexture(uint32_t textureId, uint16_t textureMatrixIndex)
{
    if (textureId == m_texture) return;
    m_texture = textureId;
    if (textureId == 0) return;
    // Held by pointer, so the matrix must stay alive for as long as draws use this texture.
    m_textureMatrix = g_textures.getMatrix(textureMatrixIndex);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void Painter::setTexture(const TexturePtr& texture)
{
    if (texture)
        setTexture(texture->getId(), texture->getTextureMatrixId());
    else
        setTexture(0, 0);
}

void Painter::setResolution(const Size& resolution, const Matrix3& projection)
{
    // A scaled frame buffer may share the window's size but not its projection, so both are compared.
    const Matrix3 wanted = projection == kIdentityMatrix ? getProjectionMatrix(resolution) : projection;
    const bool sizeChanged = resolution != m_resolution;
    if (!sizeChanged && wanted == m_projectionMatrix) return;
    m_projectionMatrix = wanted;
    m_resolution = resolution;
    // Runs after m_resolution is stored, since applyViewport() reads it. A new projection alone
    // needs no OpenGL call here: the next draw uploads it.
    if (sizeChanged) applyViewport();
}

Matrix3 Painter::getProjectionMatrix(const Size& size)
{
    // Column by column this gives x' = 2x / width - 1 and y' = 1 - 2y / height. At 800x600 the
    // pixel corner (0, 0) lands on (-1, 1) and (800, 600) on (1, -1); the negative y scale turns
    // the picture upright.
    return Matrix3({2.0f / static_cast<float>(size.width()), 0.0f, 0.0f, 0.0f,
                    -2.0f / static_cast<float>(size.height()), 0.0f, -1.0f, 1.0f, 1.0f});
}

void Painter::resetState()
{
    // The texture, resolution and projection are not touched, so a caller that changed those must
    // restore them itself.
    resetColor();
    resetOpacity();
    resetCompositionMode();
    resetBlendEquation();
    resetClipRect();
    resetShaderProgram();
    resetAlphaWriting();
    setTransformMatrix(kIdentityMatrix);
}

void Painter::refreshState()
{
    // Calls the apply functions rather than the setters, which would return early because the
    // cached values have not changed.
    applyViewport();
    applyCompositionMode();
    applyBlendEquation();
    applyClipRect();
    if (m_texture != 0) glBindTexture(GL_TEXTURE_2D, m_texture);
    applyAlphaWriting();
    resetVertexColor();
}

void Painter::resetVertexColor()
{
    if (!g_window.hasGLContext()) return;
    ShaderProgram::disableAttributeArray(PainterShaderProgram::COLOR_ATTR);
    // With its array disabled the attribute takes this constant for each vertex, and multiplying
    // by white leaves the draw colour as it is.
    glVertexAttrib4f(PainterShaderProgram::COLOR_ATTR, 1.0f, 1.0f, 1.0f, 1.0f);
}

void Painter::applyViewport() const
{
    if (g_window.hasGLContext()) glViewport(0, 0, m_resolution.width(), m_resolution.height());
}

void Painter::applyCompositionMode() const
{
    switch (m_compositionMode) {
    case CompositionMode::Normal:
        // Colours mix by the source alpha, but alpha adds up under the add equation: 0.5 drawn
        // over 0.25 stores 0.75 when alpha writing is on.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        break;
    case CompositionMode::Multiply:
        // An opaque source gives the plain product of both colours; a source that is zero in
        // colour and alpha leaves the frame unchanged.
        glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case CompositionMode::AddWeird:
        // Both sides are scaled by one minus the source colour, so a white source gives black and
        // a black one keeps the frame.
        glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
        break;
    case CompositionMode::Replace:
        glBlendFunc(GL_ONE, GL_ZERO);
        break;
    case CompositionMode::DestBlend:
        // The frame's own alpha decides: where it is 1 the old pixel stays, where it is 0 the new
        // one takes over.
        glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
        break;
    case CompositionMode::LightModulate:
        // The frame is multiplied by the source and nothing is added: white keeps a pixel, a
        // source of 0.5 halves it.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        break;
    }
}

void Painter::applyBlendEquation() const
{
    switch (m_blendEquation) {
    case GL_FUNC_ADD:
    case GL_MIN:
    case GL_MAX:
    case GL_FUNC_SUBTRACT:
    case GL_FUNC_REVERSE_SUBTRACT:
        glBlendEquation(m_blendEquation);
        break;
    default:
        glBlendEquation(GL_FUNC_ADD);
        break;
    }
}

void Painter::applyClipRect() const
{
    if (m_clipRect.isValid()) {
        glEnable(GL_SCISSOR_TEST);
        // OpenGL counts scissor rows from the bottom, and y2 is the last row inside the rectangle.
        // In a target 600 high, rows 10 to 29 start at 600 - 29 - 1 = 570 and span 20 rows.
        glScissor(m_clipRect.x1, m_resolution.height() - m_clipRect.y2 - 1, m_clipRect.width(), m_clipRect.height());
    } else {
        glScissor(0, 0, m_resolution.width(), m_resolution.height());
        glDisable(GL_SCISSOR_TEST);
    }
}

void Painter::applyAlphaWriting() const
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_alphaWriting ? GL_TRUE : GL_FALSE);
}

void Painter::clear(const Color& color)
{
    glClearColor(color.r(), color.g(), color.b(), color.a());
    // glClear obeys the scissor box and the colour mask: only the clipped area is filled, and
    // stored alpha changes only while alpha writing is on.
    glClear(GL_COLOR_BUFFER_BIT);
}

void Painter::clearRect(const Color& color, const Rect& rect)
{
    // A copy, because setClipRect() overwrites the member. An invalid rect switches clipping off,
    // so the whole target is cleared.
    const Rect previous = m_clipRect;
    setClipRect(rect);
    clear(color);
    setClipRect(previous);
}

void Painter::drawCoords(const CoordsBuffer& coords, DrawMode mode)
{
    const VertexArray& vertices = coords.getVertexArray();
    const VertexArray& textureCoords = coords.getTextureCoordArray();
    // Having texture coordinates is what makes the draw textured; without them the solid colour
    // program is chosen.
    drawArrays(vertices.data(), textureCoords.data(), static_cast<int>(vertices.vertexCount()),
               textureCoords.vertexCount() > 0, mode, coords.hasColors() ? coords.getColorArray().data() : nullptr);
}

void Painter::drawArrays(const float* vertices, const float* textureCoords, int count, bool textured, DrawMode mode,
                         const float* colors)
{
    if (count == 0 || !vertices) return;
    // Without a texture the draw is dropped whole rather than sampling whatever is still bound in
    // OpenGL.
    if (textured && m_texture == 0) return;

    PainterShaderProgram* program = m_shaderProgram;
    if (!program) program = textured ? m_drawTexturedProgram.get() : m_drawSolidColorProgram.get();
    // Remembers the program really used, which getShaderProgram() cannot tell when a built-in one
    // stood in for null.
    m_drawProgram = program;

    program->bind();
    program->setTransformMatrix(m_transformMatrix);
    program->setProjectionMatrix(m_projectionMatrix);
    program->setOpacity(m_opacity);
    program->setColor(m_color);
    program->setResolution(m_resolution);
    program->updateTime();

    if (textured) {
        program->setTextureMatrix(m_textureMatrix);
        program->bindMultiTextures();
        ShaderProgram::setAttributeArray(PainterShaderProgram::TEXCOORD_ATTR, textureCoords, 2);
    } else {
        // Left enabled, the array would still be read through the pointer of an earlier draw.
        ShaderProgram::disableAttributeArray(PainterShaderProgram::TEXCOORD_ATTR);
    }
    ShaderProgram::setAttributeArray(PainterShaderProgram::VERTEX_ATTR, vertices, 2);
    if (colors) {
        ShaderProgram::enableAttributeArray(PainterShaderProgram::COLOR_ATTR);
        ShaderProgram::setAttributeArray(PainterShaderProgram::COLOR_ATTR, colors, 4);
    }

    GLenum primitive = GL_TRIANGLES;
    // The enum values are OpenGL's own, so they cast directly; None is 0, which is GL_POINTS.
    if (mode == DrawMode::None || mode == DrawMode::TriangleStrip) primitive = static_cast<GLenum>(mode);
    glDrawArrays(primitive, 0, count);

    // Restores the state the constructor set up, which the next textured draw depends on because
    // it only sets the pointer.
    if (!textured) ShaderProgram::enableAttributeArray(PainterShaderProgram::TEXCOORD_ATTR);
    // The attribute's current value may be left undefined by a draw from its array.
    if (colors) resetVertexColor();
}

void Painter::drawLine(const float* vertices, int count, float width)
{
    // Lines use their own program whatever setShaderProgram() chose, and the opacity is not passed
    // to it.
    m_drawLineProgram->bind();
    m_drawLineProgram->setTransformMatrix(m_transformMatrix);
    m_drawLineProgram->setProjectionMatrix(m_projectionMatrix);
    m_drawLineProgram->setTextureMatrix(m_textureMatrix);
    m_drawLineProgram->setColor(m_color);

    glEnable(GL_LINE_SMOOTH);
    glLineWidth(width);
    ShaderProgram::disableAttributeArray(PainterShaderProgram::TEXCOORD_ATTR);
    ShaderProgram::setAttributeArray(PainterShaderProgram::VERTEX_ATTR, vertices, 2);
    // A strip joins neighbouring points, so count vertices give count - 1 segments and the line is
    // not closed.
    glDrawArrays(GL_LINE_STRIP, 0, count);
    ShaderProgram::enableAttributeArray(PainterShaderProgram::TEXCOORD_ATTR);
    glDisable(GL_LINE_SMOOTH);
}

float Painter::getShaderTime()
{
    return shaderTimeOf(g_clock.micros());
}
