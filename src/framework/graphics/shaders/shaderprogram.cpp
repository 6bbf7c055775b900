/*
 * Links compiled shaders into an OpenGL program and feeds it uniforms and vertex attributes. The
 * working order is to add shaders, link, look up uniform locations into slots, bind, then set
 * values, because locations come from the linked program and uploads go to the bound one. All
 * programs share s_currentProgram, so a glUseProgram call that bypasses bind and release would
 * leave that cache out of date.
 */
#include "framework/graphics/shaders/shaderprogram.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/geometry/color.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/matrix3.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>
#include <algorithm>

uint32_t ShaderProgram::s_currentProgram = 0;
// Starting at 16777216 keeps these numbers away from small OpenGL names, and so the hashes apart.
std::atomic<uint32_t> ShaderProgram::s_programCounter{1u << 24};

// Multiplying by an odd constant and xoring with the shifted value are both reversible, so
// different inputs always give different hashes; 0 gives 0.
uint64_t ShaderProgram::hashOf(uint64_t x)
{
    const uint64_t y = x * 0xff51afd7ed558ccdULL;
    return y ^ (y >> 33);
}

ShaderProgram::ShaderProgram()
{
    // OpenGL ignores uploads to location -1, so a slot that was never looked up can be written
    // without effect.
    m_uniformLocations.fill(-1);
    if (g_window.hasGLContext()) {
        m_programId = glCreateProgram();
        if (m_programId == 0) g_logger.fatal("Unable to create GL shader program");
        m_hash = hashOf(m_programId);
    } else {
        m_hash = hashOf(s_programCounter.fetch_add(1));
    }
}

ShaderProgram::~ShaderProgram()
{
    if (!g_graphics.isInitialized() || m_programId == 0) return;
    g_mainDispatcher.addEvent([id = m_programId] {
        // OpenGL hands the name out again: a cached binding of it would skip binding the new program.
        if (s_currentProgram == id) s_currentProgram = 0;
        glDeleteProgram(id);
    });
}

bool ShaderProgram::addShader(const ShaderPtr& shader)
{
    if (m_programId != 0) glAttachShader(m_programId, shader->getShaderId());
    // A newly attached shader takes effect only at the next link; clearing the flag stops link
    // from returning early.
    m_linked = false;
    m_shaders.push_back(shader);
    m_hash = hashOf(m_programId);
    return true;
}

bool ShaderProgram::addShaderFromSourceCode(uint32_t type, std::string_view source)
{
    if (m_programId == 0) return true;
    const auto shader = std::make_shared<Shader>(type);
    if (!shader->compileSourceCode(source)) {
        g_logger.error("failed to compile shader: {}", shader->log());
        return false;
    }
    return addShader(shader);
}

bool ShaderProgram::addShaderFromSourceFile(uint32_t type, const std::string& file)
{
    if (m_programId == 0) return true;
    const auto shader = std::make_shared<Shader>(type);
    if (!shader->compileSourceFile(file)) {
        g_logger.error("failed to compile shader: {}", shader->log());
        return false;
    }
    return addShader(shader);
}

void ShaderProgram::removeShader(const ShaderPtr& shader)
{
    const auto it = std::find(m_shaders.begin(), m_shaders.end(), shader);
    if (it == m_shaders.end()) return;
    // Detaching must come before the erase: removeAllShaders passes a reference to an element of
    // m_shaders itself, which is no longer valid afterwards.
    if (m_programId != 0) glDetachShader(m_programId, shader->getShaderId());
    m_shaders.erase(it);
    m_linked = false;
    m_hash = 0;
}

void ShaderProgram::removeAllShaders()
{
    while (!m_shaders.empty())
        removeShader(m_shaders.front());
}

bool ShaderProgram::link()
{
    if (m_linked) return true;
    if (m_programId == 0) return false;
    if (m_shaders.empty()) {
        if (!m_reportedNoShaders) {
            m_reportedNoShaders = true;
            g_logger.traceWarning("shader program has no shaders to link; it draws nothing of its own");
        }
        return false;
    }

    glLinkProgram(m_programId);
    GLint status = GL_FALSE;
    glGetProgramiv(m_programId, GL_LINK_STATUS, &status);
    // A relink may move uniform locations, and the slots are not refreshed here, so they need
    // bindUniformLocation again.
    m_linked = status != GL_FALSE;
    if (!m_linked) g_logger.traceWarning(log());
    return m_linked;
}

bool ShaderProgram::bind()
{
    if (m_programId == 0 || m_programId == s_currentProgram) return false;
    // When linking fails, the previously bound program and the cache both stay as they were.
    if (!m_linked && !link()) return false;
    glUseProgram(m_programId);
    s_currentProgram = m_programId;
    return true;
}

void ShaderProgram::release()
{
    if (s_currentProgram == 0) return;
    // With the cache at 0, the next bind of a usable program does call glUseProgram.
    s_currentProgram = 0;
    glUseProgram(0);
}

std::string ShaderProgram::log() const
{
    if (m_programId == 0) return {};
    GLint length = 0;
    glGetProgramiv(m_programId, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::vector<char> buffer(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(m_programId, length, nullptr, buffer.data());
    return std::string(buffer.data());
}

void ShaderProgram::bindAttributeLocation(int location, const char* name)
{
    // OpenGL applies attribute locations at link time, so this has to be called before link.
    if (m_programId != 0) glBindAttribLocation(m_programId, static_cast<GLuint>(location), name);
}

void ShaderProgram::bindUniformLocation(int slot, const char* name)
{
    // The slot indexes the table unchecked and must lie between 0 and kMaxUniforms - 1.
    if (m_programId != 0) m_uniformLocations[slot] = glGetUniformLocation(m_programId, name);
}

// A program without an OpenGL object has no context to upload to.
void ShaderProgram::setUniformValue(int slot, int value) const
{
    if (m_programId != 0) glUniform1i(m_uniformLocations[slot], value);
}

void ShaderProgram::setUniformValue(int slot, float value) const
{
    if (m_programId != 0) glUniform1f(m_uniformLocations[slot], value);
}

void ShaderProgram::setUniformValue(int slot, float x, float y) const
{
    if (m_programId != 0) glUniform2f(m_uniformLocations[slot], x, y);
}

void ShaderProgram::setUniformValue(int slot, const Color& color) const
{
    if (m_programId != 0) glUniform4f(m_uniformLocations[slot], color.r(), color.g(), color.b(), color.a());
}

void ShaderProgram::setUniformValue(int slot, const Matrix3& matrix) const
{
    // GL_FALSE means no transposing: OpenGL reads the nine floats column by column.
    if (m_programId != 0) glUniformMatrix3fv(m_uniformLocations[slot], 1, GL_FALSE, matrix.data());
}

void ShaderProgram::enableAttributeArray(int location)
{
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

void ShaderProgram::disableAttributeArray(int location)
{
    glDisableVertexAttribArray(static_cast<GLuint>(location));
}

void ShaderProgram::setAttributeArray(int location, const float* values, int components, int stride)
{
    // The stride is in bytes, 0 meaning tightly packed. With no array buffer bound, OpenGL keeps
    // only the pointer, so the values must stay alive until the draw call.
    glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, stride, values);
}
