/*
 * Keeps a shader program's uniforms in step with values remembered on the CPU side. Linking fixes
 * the attribute slots, looks up the uniforms and uploads all remembered values; after that the
 * setters compare, bind, upload and remember, so an unchanged value costs no GL call. Extra
 * textures are kept in a list whose order decides their texture unit. A lock guards that list
 * while it grows or is copied.
 */
#include "framework/graphics/shaders/paintershaderprogram.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/graphics/shaders/shadertime.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"

#include <GL/glew.h>
#include <algorithm>
#include <mutex>

PainterShaderProgram::PainterShaderProgram() : m_startMicros(g_clock.micros()) {}

bool PainterShaderProgram::link()
{
    m_startMicros = g_clock.micros();
    if (getProgramId() == 0) return false;
    // GL applies attribute locations at link time, so these calls must come before
    // ShaderProgram::link.
    bindAttributeLocation(VERTEX_ATTR, "a_Vertex");
    bindAttributeLocation(TEXCOORD_ATTR, "a_TexCoord");
    bindAttributeLocation(COLOR_ATTR, "a_VertexColor");
    if (!ShaderProgram::link()) return false;
    // The program is bound around setupUniforms, so an override of it can upload values without
    // binding.
    bind();
    setupUniforms();
    release();
    return true;
}

void PainterShaderProgram::setupUniforms()
{
    bindUniformLocation(TRANSFORM_MATRIX_UNIFORM, "u_TransformMatrix");
    bindUniformLocation(PROJECTION_MATRIX_UNIFORM, "u_ProjectionMatrix");
    bindUniformLocation(TEXTURE_MATRIX_UNIFORM, "u_TextureMatrix");
    bindUniformLocation(COLOR_UNIFORM, "u_Color");
    bindUniformLocation(OPACITY_UNIFORM, "u_Opacity");
    bindUniformLocation(TIME_UNIFORM, "u_Time");
    bindUniformLocation(TEX0_UNIFORM, "u_Tex0");
    bindUniformLocation(TEX1_UNIFORM, "u_Tex1");
    bindUniformLocation(TEX2_UNIFORM, "u_Tex2");
    bindUniformLocation(TEX3_UNIFORM, "u_Tex3");
    bindUniformLocation(RESOLUTION_UNIFORM, "u_Resolution");

    // Linking resets uniforms to zero. Without these uploads setOpacity(1.0f) would match the
    // remembered 1.0 and return early, leaving the program at 0.
    setUniformValue(TRANSFORM_MATRIX_UNIFORM, m_transformMatrix);
    setUniformValue(PROJECTION_MATRIX_UNIFORM, m_projectionMatrix);
    setUniformValue(TEXTURE_MATRIX_UNIFORM, m_textureMatrix ? *m_textureMatrix : kIdentityMatrix);
    setUniformValue(COLOR_UNIFORM, m_color);
    setUniformValue(OPACITY_UNIFORM, m_opacity);
    setUniformValue(TIME_UNIFORM, m_time);
    // Each sampler gets the number of its texture unit, matching bindMultiTextures, which starts
    // at unit 1.
    setUniformValue(TEX0_UNIFORM, 0);
    setUniformValue(TEX1_UNIFORM, 1);
    setUniformValue(TEX2_UNIFORM, 2);
    setUniformValue(TEX3_UNIFORM, 3);
    setUniformValue(RESOLUTION_UNIFORM, static_cast<float>(m_resolution.width()),
                    static_cast<float>(m_resolution.height()));
}

void PainterShaderProgram::setTransformMatrix(const Matrix3& matrix)
{
    if (matrix == m_transformMatrix) return;
    bind();
    setUniformValue(TRANSFORM_MATRIX_UNIFORM, matrix);
    m_transformMatrix = matrix;
}

void PainterShaderProgram::setProjectionMatrix(const Matrix3& matrix)
{
    if (matrix == m_projectionMatrix) return;
    bind();
    setUniformValue(PROJECTION_MATRIX_UNIFORM, matrix);
    m_projectionMatrix = matrix;
}

// New contents behind the same pointer are not noticed. The pointer is kept and read again by
// setupUniforms, so the matrix must outlive its use here.
void PainterShaderProgram::setTextureMatrix(const Matrix3* matrix)
{
    if (matrix == m_textureMatrix) return;
    bind();
    setUniformValue(TEXTURE_MATRIX_UNIFORM, matrix ? *matrix : kIdentityMatrix);
    m_textureMatrix = matrix;
}

void PainterShaderProgram::setColor(const Color& color)
{
    if (color == m_color) return;
    bind();
    setUniformValue(COLOR_UNIFORM, color);
    m_color = color;
}

void PainterShaderProgram::setOpacity(float opacity)
{
    if (opacity == m_opacity) return;
    bind();
    setUniformValue(OPACITY_UNIFORM, opacity);
    m_opacity = opacity;
}

void PainterShaderProgram::setResolution(const Size& resolution)
{
    if (resolution == m_resolution) return;
    bind();
    setUniformValue(RESOLUTION_UNIFORM, static_cast<float>(resolution.width()),
                    static_cast<float>(resolution.height()));
    m_resolution = resolution;
}

void PainterShaderProgram::updateTime()
{
    // Counted from the latest link, or from construction before that.
    const float time = shaderTimeOf(g_clock.micros() - m_startMicros);
    if (time == m_time) return;
    bind();
    setUniformValue(TIME_UNIFORM, time);
    m_time = time;
}

void PainterShaderProgram::addMultiTexture(const std::string& file)
{
    if (m_multiTextures.size() >= kMaxMultiTextures) {
        g_logger.error("cannot add more multi textures to shader, the max is {}", kMaxMultiTextures);
        return;
    }
    const TexturePtr texture = g_textures.getTexture(file, false);
    // A texture that cannot be had takes no slot, so the next one added gets its unit: if the
    // first file fails, the second becomes u_Tex1.
    if (!texture) return;
    texture->setSmooth(true);
    texture->setRepeat(true);
    texture->create();
    // The texture is fully set up before the lock is taken, so a copying thread neither waits for
    // the loading nor sees a half-prepared texture.
    std::lock_guard lock(m_multiTexturesLock);
    m_multiTextures.push_back(texture);
}

// Entries past the last added texture stay default-constructed. The limit in addMultiTexture keeps
// the copy within the array.
std::array<TexturePtr, PainterShaderProgram::kMaxMultiTextures> PainterShaderProgram::copyMultiTextures() const
{
    std::array<TexturePtr, kMaxMultiTextures> textures;
    std::lock_guard lock(m_multiTexturesLock);
    std::copy(m_multiTextures.begin(), m_multiTextures.end(), textures.begin());
    return textures;
}

void PainterShaderProgram::bindMultiTextures() const
{
    if (m_multiTextures.empty()) return;
    // Units follow the order of adding: the first texture goes to unit 1, the third to unit 3.
    GLenum unit = GL_TEXTURE1;
    for (const TexturePtr& texture : m_multiTextures) {
        glActiveTexture(unit++);
        glBindTexture(GL_TEXTURE_2D, texture->getId());
    }
    // Otherwise a later glBindTexture meant for unit 0 would replace the last extra texture.
    glActiveTexture(GL_TEXTURE0);
}
