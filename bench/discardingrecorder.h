#pragma once

#include "framework/ui/uidrawrecorder.h"

#include <benchmark/benchmark.h>

// Takes the widgets' drawing requests and records nothing, so that what is measured is the widgets' own
// work. The clip rect and the opacity are kept: the drawing reads them back to restore them.
class DiscardingRecorder final : public UIDrawRecorder
{
public:
    Rect getClipRect() const override { return m_clipRect; }
    void setClipRect(const Rect& clipRect) override { m_clipRect = clipRect; }
    float getOpacity() const override { return m_opacity; }
    void setOpacity(float opacity) override { m_opacity = opacity; }
    void pushTransformMatrix() override {}
    void popTransformMatrix() override {}
    void rotate(const PointF&, float) override {}
    void scale(float) override {}
    void translate(float, float) override {}
    void setDrawOrder(uint8_t) override {}
    void setShaderProgram(const PainterShaderProgramPtr&) override {}
    void resetShaderProgram() override {}
    void addFilledRect(const Rect& dest, const Color&) override { benchmark::DoNotOptimize(dest); }
    void addTexturedRect(const Rect& dest, const TexturePtr&, const Rect&, const Color&) override
    {
        benchmark::DoNotOptimize(dest);
    }
    void addBoundingRect(const Rect& dest, const Color&) override { benchmark::DoNotOptimize(dest); }
    void addFilledTriangle(const Point& a, const Point&, const Point&, const Color&) override
    {
        benchmark::DoNotOptimize(a);
    }
    void addTexturedCoordsBuffer(const TexturePtr&, const CoordsBufferPtr& coords, const Color&) override
    {
        benchmark::DoNotOptimize(coords.get());
    }
    void addPolyline(const Polyline& line, const Color&, std::function<void()>) override
    {
        benchmark::DoNotOptimize(&line);
    }

private:
    Rect m_clipRect;
    float m_opacity{1.0f};
};
