#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/matrix3.h"

#include <cstdint>
#include <memory>
#include <string>

// An off-screen render target with one colour texture. Binding it redirects the painter to the texture with
// a projection of its own (a scale above 1 draws a smaller scene magnified); drawing it puts the texture on
// the screen or into another target. All OpenGL work runs on the main thread; the destructor may run
// anywhere and posts the deletion of the OpenGL object there.
class FrameBuffer : public std::enable_shared_from_this<FrameBuffer>
{
public:
    // How prepare maps the source onto the destination.
    enum class Flip : uint8_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
    };

    FrameBuffer();
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // True when the target was made anew; nothing happens when neither the size nor the scale changed.
    bool resize(const Size& size, float scale = 1.0f);
    // Binds for drawing with the painter: saves its resolution and projection, applies the options and
    // clears when asked to. Binds nest.
    void bind();
    void release();
    // The same without the painter resets, options and clearing, for the render backend.
    void bindTarget();
    void releaseTarget() { release(); }

    // An invalid rectangle stands for the whole frame buffer.
    void prepare(const Rect& destination, const Rect& source, const Color& color = Color::white,
                 Flip flip = Flip::None);
    void draw();
    void drawColor(const Color& color);
    // Saves the picture as a PNG file on a worker, cropped by the given pixels; nothing for an empty name.
    // Called off the main thread, the frame buffer must be owned by a shared pointer.
    void doScreenshot(std::string file, uint16_t cropX = 0, uint16_t cropY = 0);

    Size getSize() const;
    const TexturePtr& getTexture() const { return m_texture; }
    const Size& getScaledSize() const { return m_scaledSize; }
    float getScale() const { return m_scale; }
    uint32_t getId() const { return m_id; }

    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }
    void setCompositionMode(int32_t mode) { m_compositionMode = mode; }
    void setSmooth(bool smooth) { m_smooth = smooth; }
    void setAlphaWriting(bool enable) { m_alphaWriting = enable; }
    void disableBlend(bool disable = true) { m_disableBlend = disable; }
    void setResetPainterOnBind(bool reset) { m_resetPainterOnBind = reset; }
    void setClearOnBind(bool clear) { m_clearOnBind = clear; }
    bool isSmooth() const { return m_smooth; }
    bool isAlphaWriting() const { return m_alphaWriting; }
    bool isClearOnBind() const { return m_clearOnBind; }
    bool isBlendDisabled() const { return m_disableBlend; }

private:
    void internalBind();
    void internalRelease();
    void readScreenshot(const std::string& file, uint16_t cropX, uint16_t cropY);

    Color m_color = Color::alpha;
    Size m_savedResolution;
    Matrix3 m_projection;
    Matrix3 m_savedProjection;
    Size m_scaledSize;
    float m_scale = 1.0f;
    TexturePtr m_texture;
    uint32_t m_id = 0;
    uint32_t m_previousBinding = 0;
    int32_t m_compositionMode = 0;
    bool m_smooth = true;
    bool m_alphaWriting = true;
    bool m_disableBlend = false;
    bool m_resetPainterOnBind = false;
    bool m_clearOnBind = true;
    CoordsBuffer m_drawQuad;
    CoordsBuffer m_screenQuad;

    // The frame buffer bound now, 0 for the screen; main thread.
    static uint32_t s_currentBinding;
};
