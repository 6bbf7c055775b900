#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One OpenGL shader object compiled from GLSL. Every source is compiled behind a prefix that defines the
// precision words (lowp, mediump, highp) as nothing, so sources written for OpenGL ES compile on desktop
// drivers. The object is deleted on the main thread, whatever thread drops the last reference.
class Shader
{
public:
    // type is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
    explicit Shader(uint32_t type);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool compileSourceCode(std::string_view source);
    // Reads the file through the resource manager.
    bool compileSourceFile(const std::string& file);
    // The compiler's info log.
    std::string log() const;

    uint32_t getShaderId() const { return m_shaderId; }
    uint32_t getShaderType() const { return m_type; }

    // The text handed to the compiler: the precision prefix, kept below a leading #version line, which
    // GLSL requires to come first.
    static std::string withPrecisionPrefix(std::string_view source);

private:
    uint32_t m_shaderId = 0;
    uint32_t m_type;
};

using ShaderPtr = std::shared_ptr<Shader>;
