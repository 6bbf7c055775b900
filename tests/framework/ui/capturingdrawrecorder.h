#pragma once

#include "framework/graphics/coordsbuffer.h"
#include "framework/render/drawpool/polyline.h"
#include "framework/ui/uidrawrecorder.h"
#include "support/streamed.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Keeps what widget drawing records: each drawing request as one line with the state it was recorded in,
// "<kind> <x> <y> <width> <height> <colour> o<opacity> c<clip rect> d<draw order>", plus "rotated" while a
// rotation is pushed and "shader" while a shader program is set.
class CapturingDrawRecorder : public UIDrawRecorder
{
public:
    Rect getClipRect() const override { return m_clipRect; }
    void setClipRect(const Rect& clipRect) override { m_clipRect = clipRect; }
    float getOpacity() const override { return m_opacity; }
    void setOpacity(float opacity) override { m_opacity = opacity; }
    void pushTransformMatrix() override { m_rotations.push_back(0.0f); }
    void popTransformMatrix() override { m_rotations.pop_back(); }
    void rotate(const PointF& center, float radians) override
    {
        m_rotations.back() = radians;
        lastRotationCenter = center;
    }
    void scale(float factor) override { m_scale = factor; }
    void translate(float x, float y) override { lastTranslation = {x, y}; }
    void setDrawOrder(uint8_t order) override { m_drawOrder = order; }
    void setShaderProgram(const PainterShaderProgramPtr& program) override { m_shader = program; }
    void resetShaderProgram() override { m_shader = nullptr; }

    void addFilledRect(const Rect& dest, const Color& color) override { record("fill", dest, color); }
    void addTexturedRect(const Rect& dest, const TexturePtr&, const Rect& src, const Color& color) override
    {
        record(fmt::format("texture[{}]", streamed(src)), dest, color);
    }
    void addBoundingRect(const Rect& dest, const Color& color) override { record("outline", dest, color); }
    // The corners before an empty rect: "triangle[<ax>,<ay>;<bx>,<by>;<cx>,<cy>] <empty rect> <colour> ...".
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color) override
    {
        record(fmt::format("triangle[{},{};{},{};{},{}]", a.x, a.y, b.x, b.y, c.x, c.y), Rect(), color);
    }
    // The glyphs as the rect that holds them all, with the scale they were recorded at.
    void addTexturedCoordsBuffer(const TexturePtr&, const CoordsBufferPtr& coords, const Color& color) override
    {
        record(fmt::format("glyphs[{}] x{}", coords->getVertexCount() / 6, m_scale), boundsOf(coords->getVertexArray()),
               color);
    }

    // The points' bounds, "segments[<point count> w<width>] <bounds> <colour> ..."; the draw callable is kept.
    void addPolyline(const Polyline& line, const Color& color, std::function<void()> draw) override
    {
        const std::vector<PointF>& points = line.points;
        Rect bounds;
        if (!points.empty()) {
            float x1 = points[0].x, y1 = points[0].y, x2 = x1, y2 = y1;
            for (const PointF& p : points) {
                x1 = std::min(x1, p.x);
                y1 = std::min(y1, p.y);
                x2 = std::max(x2, p.x);
                y2 = std::max(y2, p.y);
            }
            bounds = Rect::fromCorners(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                                       static_cast<int>(y2));
        }
        record(fmt::format("segments[{} w{}]", points.size(), line.width), bounds, color);
        draws.push_back(std::move(draw));
    }

    // The recorded lines, emptied.
    std::vector<std::string> take() { return std::exchange(m_lines, {}); }
    int transformDepth() const { return static_cast<int>(m_rotations.size()); }

    // The pixels that the rectangles of the array cover together, as one rect.
    static Rect boundsOf(const VertexArray& vertices)
    {
        if (vertices.vertexCount() == 0) return {};
        const float* v = vertices.data();
        float x1 = v[0], y1 = v[1], x2 = v[0], y2 = v[1];
        for (size_t i = 0; i < vertices.vertexCount(); ++i) {
            x1 = std::min(x1, v[2 * i]);
            y1 = std::min(y1, v[2 * i + 1]);
            x2 = std::max(x2, v[2 * i]);
            y2 = std::max(y2, v[2 * i + 1]);
        }
        return Rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1));
    }

    PointF lastRotationCenter;
    PointF lastTranslation;
    // What addPolyline was given to run in place of each polyline, in order.
    std::vector<std::function<void()>> draws;

private:
    void record(const std::string& kind, const Rect& dest, const Color& color)
    {
        std::string line = fmt::format("{} {} {} o{} c{} d{}", kind, streamed(dest), streamed(color), m_opacity,
                                       streamed(m_clipRect), m_drawOrder);
        if (!m_rotations.empty()) line += " rotated";
        if (m_shader) line += " shader";
        m_lines.push_back(std::move(line));
    }

    Rect m_clipRect;
    float m_scale{1.0f};
    float m_opacity{1.0f};
    uint8_t m_drawOrder{0};
    std::vector<float> m_rotations;
    PainterShaderProgramPtr m_shader;
    std::vector<std::string> m_lines;
};
