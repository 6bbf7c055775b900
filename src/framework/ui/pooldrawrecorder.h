/*
 * Declares the draw recorder that widgets can use when their shapes should go to the draw pool. It
 * has no fields, so instances are interchangeable and cost nothing to create, and the drawing
 * state outlives them.
 */
#pragma once

#include "framework/ui/uidrawrecorder.h"

// Widget drawing as it goes to the calling thread's current draw pool.
class PoolDrawRecorder final : public UIDrawRecorder
{
public:
    Rect getClipRect() const override;
    void setClipRect(const Rect& clipRect) override;
    float getOpacity() const override;
    void setOpacity(float opacity) override;
    // Saves the transform that later rotate(), scale() and translate() calls build on;
    // popTransformMatrix() must follow once the shapes are added.
    void pushTransformMatrix() override;
    void popTransformMatrix() override;
    void rotate(const PointF& center, float radians) override;
    void scale(float factor) override;
    void translate(float x, float y) override;
    // Takes a plain byte, so callers of the interface need not know the DrawOrder type.
    void setDrawOrder(uint8_t order) override;
    void setShaderProgram(const PainterShaderProgramPtr& program) override;
    void resetShaderProgram() override;
    void addFilledRect(const Rect& dest, const Color& color) override;
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color) override;
    void addBoundingRect(const Rect& dest, const Color& color) override;
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color) override;
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords, const Color& color) override;
    // The callback is taken by value, so a temporary can be moved all the way through.
    void addPolyline(const Polyline& line, const Color& color, std::function<void()> draw) override;
};
