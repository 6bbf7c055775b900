/*
 * Wraps the creation, compilation and deletion of an OpenGL shader object. Compiling from a file
 * reads the text and then follows the same path as compiling from a string. An id of 0 means there
 * is no OpenGL object: compiling then fails, the log is empty and nothing is deleted.
 */
#include "framework/graphics/shaders/shader.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/graphics.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>
#include <vector>

namespace {
constexpr std::string_view kPrecisionPrefix = "#define lowp\n#define mediump\n#define highp\n";
}

Shader::Shader(uint32_t type) : m_type(type)
{
    if (!g_window.hasGLContext()) return;
    m_shaderId = glCreateShader(type);
    if (m_shaderId == 0) g_logger.fatal("Unable to create GL shader");
}

Shader::~Shader()
{
    if (!g_graphics.isInitialized() || m_shaderId == 0) return;
    // The id is captured by value because this object may be gone when the event runs.
    g_mainDispatcher.addEvent([id = m_shaderId] { glDeleteShader(id); });
}

std::string Shader::withPrecisionPrefix(std::string_view source)
{
    const size_t start = source.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || source.substr(start, 8) != "#version")
        return std::string(kPrecisionPrefix).append(source);

    const size_t lineEnd = source.find('\n', start);
    const std::string_view version =
        lineEnd == std::string_view::npos ? source.substr(start) : source.substr(start, lineEnd - start + 1);
    // "#version 120\nvoid main() {}" becomes the version line with its newline, then the three
    // defines, then the main function.
    std::string text(version);
    // Without this newline the first #define would be glued to the version line.
    if (lineEnd == std::string_view::npos) text += '\n';
    text.append(kPrecisionPrefix);
    if (lineEnd != std::string_view::npos) text.append(source.substr(lineEnd + 1));
    return text;
}

bool Shader::compileSourceCode(std::string_view source)
{
    if (m_shaderId == 0) return false;
    const std::string text = withPrecisionPrefix(source);
    const char* texts[] = {text.c_str()};
    // Null lengths make OpenGL read up to the terminating zero, which a string_view need not have
    // but the std::string does.
    glShaderSource(m_shaderId, 1, texts, nullptr);
    glCompileShader(m_shaderId);
    GLint status = GL_FALSE;
    glGetShaderiv(m_shaderId, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

bool Shader::compileSourceFile(const std::string& file)
{
    std::string source;
    try {
        source = g_resources.readFileContents(file);
    } catch (const std::exception& e) {
        g_logger.error("unable to load shader source form file '{}': {}", file, e.what());
        return false;
    }
    return compileSourceCode(source);
}

std::string Shader::log() const
{
    if (m_shaderId == 0) return {};
    GLint length = 0;
    glGetShaderiv(m_shaderId, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating zero, so 1 means an empty log.
    if (length <= 1) return {};
    std::vector<char> buffer(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(m_shaderId, length, nullptr, buffer.data());
    return std::string(buffer.data());
}
