#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/matrix3.h"
#include "framework/graphics/shaders/shaderprogram.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The program kind every painter draw runs: it knows the painter's attributes and uniforms and uploads a
// uniform only when its value differs from what this program last received.
class PainterShaderProgram : public ShaderProgram
{
public:
    // The uniform slots. Slots 11-20 are named only by the shader manager's setup functions and written by
    // the render backend; the rest are named by every painter program.
    enum Uniform
    {
        PROJECTION_MATRIX_UNIFORM = 0,
        TEXTURE_MATRIX_UNIFORM = 1,
        COLOR_UNIFORM = 2,
        OPACITY_UNIFORM = 3,
        TIME_UNIFORM = 4,
        TEX0_UNIFORM = 5,
        TEX1_UNIFORM = 6,
        TEX2_UNIFORM = 7,
        TEX3_UNIFORM = 8,
        RESOLUTION_UNIFORM = 9,
        TRANSFORM_MATRIX_UNIFORM = 10,
        OUTFIT_ID_UNIFORM = 11,
        MOUNT_ID_UNIFORM = 12,
        MAP_ZOOM_UNIFORM = 14,
        MAP_WALK_OFFSET_UNIFORM = 15,
        MAP_CENTER_COORD_UNIFORM = 16,
        MAP_GLOBAL_COORD_UNIFORM = 17,
        TEXT_OFFSET_UNIFORM = 18,
        TEXT_CENTER_UNIFORM = 19,
        ITEM_ID_UNIFORM = 20,
    };

    enum Attribute
    {
        VERTEX_ATTR = 0,
        TEXCOORD_ATTR = 1,
        // A colour per vertex; white while its array is off.
        COLOR_ATTR = 2,
    };

    static constexpr size_t kMaxMultiTextures = 3;

    PainterShaderProgram();

    // Restarts the time, binds the attribute locations, links, then looks up the uniforms and uploads the
    // remembered values so that a fresh program matches its caches.
    bool link() override;
    virtual void setupUniforms();

    void setTransformMatrix(const Matrix3& matrix);
    void setProjectionMatrix(const Matrix3& matrix);
    // Compared by pointer: the matrices live in the texture manager's table. Null uploads the identity.
    void setTextureMatrix(const Matrix3* matrix);
    void setColor(const Color& color);
    void setOpacity(float opacity);
    void setResolution(const Size& resolution);
    void updateTime();

    // Adds a texture sampled as u_Tex1, u_Tex2 or u_Tex3, made smooth, repeating and uploaded at once; main
    // thread. A fourth is refused.
    void addMultiTexture(const std::string& file);
    // Binds the extra textures to units 1 and up, then makes unit 0 active again.
    void bindMultiTextures() const;
    // Main thread.
    const std::vector<TexturePtr>& getMultiTextures() const { return m_multiTextures; }
    // The extra textures added so far, in order, for a recording thread while the main thread may add more.
    std::array<TexturePtr, kMaxMultiTextures> copyMultiTextures() const;

    uint8_t getId() const { return m_id; }
    void setId(uint8_t id) { m_id = id; }
    bool isNeedsFramebuffer() const { return m_needsFramebuffer; }
    void setNeedsFramebuffer(bool needs) { m_needsFramebuffer = needs; }
    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

private:
    uint8_t m_id = 0;
    bool m_needsFramebuffer = false;
    std::string m_name;
    int64_t m_startMicros;
    float m_opacity = 1.0f;
    float m_time = 0.0f;
    Color m_color;
    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    const Matrix3* m_textureMatrix = nullptr;
    Size m_resolution;
    std::vector<TexturePtr> m_multiTextures;
    // Taken by the main thread to add a texture and by the copies for other threads.
    mutable std::mutex m_multiTexturesLock;
};

using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
