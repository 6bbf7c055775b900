#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/ui/declarations.h"

#include <cstdint>
#include <functional>
#include <memory>

class CoordsBuffer;
struct Polyline;
using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;

// What widget drawing records into: the state and drawing requests of the calling thread's current draw
// pool. The UI manager hands the interface pool's recorder to the widgets; tests hand them one that keeps
// what was recorded.
class UIDrawRecorder
{
public:
    virtual ~UIDrawRecorder() = default;

    virtual Rect getClipRect() const = 0;
    virtual void setClipRect(const Rect& clipRect) = 0;
    virtual float getOpacity() const = 0;
    virtual void setOpacity(float opacity) = 0;
    virtual void pushTransformMatrix() = 0;
    virtual void popTransformMatrix() = 0;
    // About the point, by the angle in radians.
    virtual void rotate(const PointF& center, float radians) = 0;
    // Replaces the transform by a pure scale (the text's font scale).
    virtual void scale(float factor) = 0;
    virtual void translate(float x, float y) = 0;
    // Later drawing requests go to the pool's command list of this draw order (0 to 4).
    virtual void setDrawOrder(uint8_t order) = 0;
    virtual void setShaderProgram(const PainterShaderProgramPtr& program) = 0;
    // Clears the current state's shader program and its action.
    virtual void resetShaderProgram() = 0;

    virtual void addFilledRect(const Rect& dest, const Color& color) = 0;
    virtual void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color) = 0;
    // A one-pixel outline inside dest.
    virtual void addBoundingRect(const Rect& dest, const Color& color) = 0;
    virtual void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color) = 0;
    // Prebuilt glyph quads.
    virtual void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords,
                                         const Color& color) = 0;
    // A polyline: its triangles for the frame path, `draw` run in its place on the render thread by the direct
    // path. `draw` must own everything it reads.
    virtual void addPolyline(const Polyline& line, const Color& color, std::function<void()> draw) = 0;
};
