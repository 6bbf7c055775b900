#pragma once

#include "framework/graphics/shaders/shader.h"
#include "framework/luaengine/luaobject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Color;
class Matrix3;

// One OpenGL program linked from shaders. Uniform locations are looked up once into a fixed table of slots
// and then addressed by slot; the program binding is cached process-wide so that binding the bound program
// costs nothing. Without an OpenGL context the program has no OpenGL object and all its OpenGL work is
// skipped. The object is deleted on the main thread, whatever thread drops the last reference.
class ShaderProgram : public LuaObject
{
public:
    static constexpr int kMaxUniforms = 30;

    ShaderProgram();
    ~ShaderProgram() override;

    bool addShader(const ShaderPtr& shader);
    // type is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER. Succeeds without doing anything when the program has
    // no OpenGL object.
    bool addShaderFromSourceCode(uint32_t type, std::string_view source);
    bool addShaderFromSourceFile(uint32_t type, const std::string& file);
    void removeShader(const ShaderPtr& shader);
    void removeAllShaders();

    virtual bool link();
    // Links first when needed; false when the program is already bound or cannot be used.
    bool bind();
    static void release();
    std::string log() const;

    void bindAttributeLocation(int location, const char* name);
    void bindUniformLocation(int slot, const char* name);

    // Upload to the slot's location unconditionally; the program must be bound.
    void setUniformValue(int slot, int value) const;
    void setUniformValue(int slot, float value) const;
    void setUniformValue(int slot, float x, float y) const;
    void setUniformValue(int slot, const Color& color) const;
    void setUniformValue(int slot, const Matrix3& matrix) const;

    static void enableAttributeArray(int location);
    static void disableAttributeArray(int location);
    static void setAttributeArray(int location, const float* values, int components, int stride = 0);

    uint32_t getProgramId() const { return m_programId; }
    bool isLinked() const { return m_linked; }
    uint64_t getHash() const { return m_hash; }
    const std::vector<ShaderPtr>& getShaders() const { return m_shaders; }
    int getUniformLocation(int slot) const { return m_uniformLocations[slot]; }
    // The OpenGL name last bound through bind, 0 after release; main thread only.
    static uint32_t getCurrentProgram() { return s_currentProgram; }

private:
    static uint64_t hashOf(uint64_t x);

    bool m_linked = false;
    // A program without shaders cannot link; it says so once rather than at every bind.
    bool m_reportedNoShaders = false;
    uint32_t m_programId = 0;
    uint64_t m_hash = 0;
    std::vector<ShaderPtr> m_shaders;
    std::array<int, kMaxUniforms> m_uniformLocations;

    static uint32_t s_currentProgram;
    // Gives the programs made without a context hashes of their own.
    static std::atomic<uint32_t> s_programCounter;
};

using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;
