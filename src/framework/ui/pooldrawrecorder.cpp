/*
 * Carries out the widget drawing interface by handing each call on to g_drawPool. Nothing is
 * stored here: clip rect, opacity, transforms, draw order and shader live in the pool, so a value
 * set through one recorder is also seen by other code that draws to the same pool. State calls
 * must therefore come before the shapes they are meant for.
 */
#include "framework/ui/pooldrawrecorder.h"

#include "framework/render/drawpool/drawpool.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <utility>

Rect PoolDrawRecorder::getClipRect() const
{
    return g_drawPool.getClipRect();
}

void PoolDrawRecorder::setClipRect(const Rect& clipRect)
{
    // The former rect is not kept here; a caller that wants it back must read getClipRect() first
    // and set it again afterwards.
    g_drawPool.setClipRect(clipRect);
}

float PoolDrawRecorder::getOpacity() const
{
    return g_drawPool.getOpacity();
}

void PoolDrawRecorder::setOpacity(float opacity)
{
    g_drawPool.setOpacity(opacity);
}

void PoolDrawRecorder::pushTransformMatrix()
{
    // Pushes are not counted here, so the caller must match each one with popTransformMatrix().
    g_drawPool.pushTransformMatrix();
}

void PoolDrawRecorder::popTransformMatrix()
{
    g_drawPool.popTransformMatrix();
}

void PoolDrawRecorder::rotate(const PointF& center, float radians)
{
    g_drawPool.rotate(center.x, center.y, radians);
}

void PoolDrawRecorder::scale(float factor)
{
    g_drawPool.scale(factor);
}

void PoolDrawRecorder::translate(float x, float y)
{
    g_drawPool.translate(x, y);
}

void PoolDrawRecorder::setDrawOrder(uint8_t order)
{
    // The cast does not check the range, so the byte must already be a valid DrawOrder value.
    g_drawPool.setDrawOrder(static_cast<DrawOrder>(order));
}

void PoolDrawRecorder::setShaderProgram(const PainterShaderProgramPtr& program)
{
    g_drawPool.setShaderProgram(program);
}

void PoolDrawRecorder::resetShaderProgram()
{
    g_drawPool.resetShaderProgram();
}

void PoolDrawRecorder::addFilledRect(const Rect& dest, const Color& color)
{
    g_drawPool.addFilledRect(dest, color);
}

void PoolDrawRecorder::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    g_drawPool.addTexturedRect(dest, texture, src, color);
}

void PoolDrawRecorder::addBoundingRect(const Rect& dest, const Color& color)
{
    g_drawPool.addBoundingRect(dest, color);
}

void PoolDrawRecorder::addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color)
{
    g_drawPool.addFilledTriangle(a, b, c, color);
}

void PoolDrawRecorder::addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords,
                                               const Color& color)
{
    g_drawPool.addTexturedCoordsBuffer(texture, coords, color);
}

void PoolDrawRecorder::addPolyline(const Polyline& line, const Color& color, std::function<void()> draw)
{
    // Goes to the current pool object directly, unlike the other calls. The callback arrived by
    // value and is moved on, which spares a second copy of what it captured.
    g_drawPool.getCurrentPool().addPolyline(line, color, std::move(draw));
}
