#pragma once

#include "framework/graphics/shaders/paintershaderprogram.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

// The registry of named painter programs that scripts create (`g_shaders`), each with a one-byte id
// (1-255) so that game objects can store their shader in a byte. Scripts call it on the logic thread;
// everything that touches OpenGL is posted to the main thread. The draw-pool threads look programs up
// while the main thread registers, under a reader-writer lock.
class ShaderManager
{
public:
    static constexpr size_t kMaxShaders = 255;

    void init();
    void terminate();
    void clear();

    // A program without GLSL of its own.
    void createShader(const std::string& name, bool needsFramebuffer);
    // The fragment shader comes from the file (".frag" is added when missing); the vertex shader is the
    // painter's textured one.
    void createFragmentShader(const std::string& name, const std::string& file, bool needsFramebuffer);
    void createFragmentShaderFromCode(const std::string& name, const std::string& code, bool needsFramebuffer);

    // Name the uniforms that the render backend writes for these kinds of effects.
    void setupItemShader(const std::string& name) { setup(name, Setup::Item); }
    void setupMapShader(const std::string& name) { setup(name, Setup::Map); }
    void setupMountShader(const std::string& name) { setup(name, Setup::Mount); }
    void setupOutfitShader(const std::string& name) { setup(name, Setup::Outfit); }
    void setupTextShader(const std::string& name) { setup(name, Setup::Text); }

    // The file is resolved on the calling thread; the texture is made on the main thread.
    void addMultiTexture(const std::string& name, const std::string& file);

    PainterShaderProgramPtr getShader(const std::string& name) const;
    // None for 0 and for ids that are not registered.
    PainterShaderProgramPtr getShaderById(uint8_t id) const;
    // The freed id is not handed out again.
    bool removeShader(const std::string& name);

    // Whether shaders can be compiled now: false without an OpenGL context (said once).
    bool registerDeferred();
    // Compiles the shaders registered while there was no OpenGL context, under their names and ids, with
    // their uniform set-ups; the graphics start calls it once a context exists.
    void compileDeferredShaders();

private:
    enum class Setup : uint8_t
    {
        Item = 1,
        Map = 2,
        Mount = 4,
        Outfit = 8,
        Text = 16,
    };

    // What a script asked for while there was no OpenGL context to compile it in.
    struct DeferredShader
    {
        std::string name;
        std::string fileOrCode;
        bool fromFile = false;
        bool needsFramebuffer = false;
        uint8_t setups = 0;
        std::vector<std::string> multiTextures;
    };

    void setup(const std::string& name, Setup setup);
    static void applySetup(PainterShaderProgram& program, Setup setup);
    void buildFragmentShader(const DeferredShader& request);
    void putShader(const std::string& name, const PainterShaderProgramPtr& program);
    void deferShader(DeferredShader request);

    mutable std::shared_mutex m_mutex;
    absl::flat_hash_map<std::string, PainterShaderProgramPtr> m_programsByName;
    std::vector<PainterShaderProgramPtr> m_programsById;
    std::vector<DeferredShader> m_deferred;
    bool m_reportedNoContext = false;
};

extern ShaderManager g_shaders;
