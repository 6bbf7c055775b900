#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/matrix3.h"
#include "framework/graphics/paintermodes.h"
#include "framework/graphics/shaders/paintershaderprogram.h"

#include <cstdint>
#include <memory>

class CoordsBuffer;

// The main thread's cache of OpenGL drawing state and the only place that issues draw calls. Setters of
// OpenGL state compare with the cache first and call OpenGL only for a change; the other values are kept
// for the next draw, whose program uploads only what differs from what it last received.
class Painter
{
public:
    Painter();

    void setColor(const Color& color) { m_color = color; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    // Null draws with the built-in program that suits the draw.
    void setShaderProgram(PainterShaderProgram* program) { m_shaderProgram = program; }
    void setTransformMatrix(const Matrix3& matrix) { m_transformMatrix = matrix; }
    void setCompositionMode(CompositionMode mode);
    // GL_FUNC_ADD, GL_MIN, GL_MAX, GL_FUNC_SUBTRACT or GL_FUNC_REVERSE_SUBTRACT; any other applies as add.
    void setBlendEquation(uint32_t equation);
    // An invalid rectangle switches clipping off.
    void setClipRect(const Rect& clipRect);
    void setAlphaWriting(bool enable);
    // 0 keeps the previous binding in OpenGL; the next textured draw is then skipped.
    void setTexture(uint32_t textureId, uint16_t textureMatrixIndex);
    // Null stands for no texture.
    void setTexture(const TexturePtr& texture);
    // A size with the identity takes the orthographic projection of the size.
    void setResolution(const Size& resolution, const Matrix3& projection = kIdentityMatrix);

    // Maps pixels with the origin at the top-left corner to OpenGL's -1..1.
    static Matrix3 getProjectionMatrix(const Size& size);

    void resetState();
    // Applies every cached OpenGL state again, after something else touched OpenGL.
    void refreshState();
    void resetColor() { setColor(Color::white); }
    void resetOpacity() { setOpacity(1.0f); }
    void resetCompositionMode() { setCompositionMode(CompositionMode::Normal); }
    void resetBlendEquation();
    void resetClipRect() { setClipRect(Rect()); }
    void resetShaderProgram() { setShaderProgram(nullptr); }
    void resetAlphaWriting() { setAlphaWriting(false); }

    void clear(const Color& color);
    // Clears only the rectangle; the clipping in force stays.
    void clearRect(const Color& color, const Rect& rect);

    void drawCoords(const CoordsBuffer& coords, DrawMode mode = DrawMode::Triangles);
    // `colors`, four floats per vertex, multiply the draw colour; none draws every vertex white.
    void drawArrays(const float* vertices, const float* textureCoords, int count, bool textured,
                    DrawMode mode = DrawMode::Triangles, const float* colors = nullptr);
    void drawLine(const float* vertices, int count, float width = 1.0f);

    // The time handed to effects, in seconds of the frame clock, wrapped every hour (shaderTimeOf).
    static float getShaderTime();

    const Matrix3& getTransformMatrix() const { return m_transformMatrix; }
    const Matrix3& getProjectionMatrix() const { return m_projectionMatrix; }
    const Matrix3* getTextureMatrix() const { return m_textureMatrix; }
    uint32_t getBlendEquation() const { return m_blendEquation; }
    bool getAlphaWriting() const { return m_alphaWriting; }
    uint32_t getTexture() const { return m_texture; }
    float getOpacity() const { return m_opacity; }
    PainterShaderProgram* getShaderProgram() const { return m_shaderProgram; }
    CompositionMode getCompositionMode() const { return m_compositionMode; }
    const Color& getColor() const { return m_color; }
    const Size& getResolution() const { return m_resolution; }
    const Rect& getClipRect() const { return m_clipRect; }
    PainterShaderProgram* getDrawProgram() const { return m_drawProgram; }
    // The built-in programs; the texture-mask one draws a texture's shape in the painter's colour.
    PainterShaderProgram* getTexturedProgram() const { return m_drawTexturedProgram.get(); }
    PainterShaderProgram* getSolidColorProgram() const { return m_drawSolidColorProgram.get(); }
    PainterShaderProgram* getTextureMaskProgram() const { return m_drawTextureMaskProgram.get(); }
    // The same program as the pools hold it: the silhouette of a marked or highlighted thing.
    const PainterShaderProgramPtr& getReplaceColorProgram() const { return m_drawTextureMaskProgram; }
    PainterShaderProgram* getLineProgram() const { return m_drawLineProgram.get(); }

private:
    // Vertex colours off, every vertex white.
    void resetVertexColor();
    void applyCompositionMode() const;
    void applyBlendEquation() const;
    void applyClipRect() const;
    void applyAlphaWriting() const;
    void applyViewport() const;
    static PainterShaderProgramPtr makeProgram(std::string_view vertex1, std::string_view vertex2,
                                               std::string_view fragment1, std::string_view fragment2);

    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    const Matrix3* m_textureMatrix = nullptr;
    uint32_t m_blendEquation;
    bool m_alphaWriting = false;
    uint32_t m_texture = 0;
    float m_opacity = 1.0f;
    PainterShaderProgram* m_shaderProgram = nullptr;
    CompositionMode m_compositionMode = CompositionMode::Normal;
    Color m_color;
    Size m_resolution;
    Rect m_clipRect;
    PainterShaderProgram* m_drawProgram = nullptr;

    PainterShaderProgramPtr m_drawTexturedProgram;
    PainterShaderProgramPtr m_drawSolidColorProgram;
    PainterShaderProgramPtr m_drawTextureMaskProgram;
    PainterShaderProgramPtr m_drawLineProgram;
};

extern std::unique_ptr<Painter> g_painter;
