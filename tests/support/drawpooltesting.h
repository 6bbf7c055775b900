#pragma once

#include "framework/core/clock.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/glfixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

inline const Color kRed(255, 0, 0, 255);
inline const Color kBlue(0, 0, 255, 255);

// The draw pools made by g_drawPool.init on the graphics of the test window and a fixed clock; recordings
// are taken by the test as the main thread would take them.
class DrawPoolTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        g_clock.set(10'000'000);
        g_drawPool.init();
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        GLTest::TearDown();
    }

    static DrawPool& pool(DrawPoolType type) { return *g_drawPool.get(type); }

    // One recording of the pool, published and taken; the geometry objects it drew (actions and
    // framebuffer binds left out).
    static std::vector<const DrawObject*> record(DrawPoolType type, const std::function<void()>& draw)
    {
        g_drawPool.preDraw(type, draw);
        pool(type).takeNewFrame();
        return geometryOf(pool(type));
    }

    static std::vector<const DrawObject*> geometryOf(const DrawPool& drawPool)
    {
        std::vector<const DrawObject*> objects;
        for (const DrawObject& object : drawPool.getDrawingObjects())
            if (!object.action && object.coords) objects.push_back(&object);
        return objects;
    }

    // The number of vertices of each geometry object, in drawing order.
    static std::vector<size_t> vertexCounts(const std::vector<const DrawObject*>& objects)
    {
        std::vector<size_t> counts;
        for (const DrawObject* object : objects)
            counts.push_back(object->coords->getVertexCount());
        return counts;
    }

    static void advanceClock(int64_t millis) { g_clock.set(g_clock.micros() + millis * 1000); }
};

// The rectangle that the six vertices of the `first` recorded rect span (inclusive corners, as recorded).
inline Rect spanOf(const VertexArray& vertices, size_t first = 0)
{
    const float* v = vertices.data() + first * 12;
    float left = v[0], top = v[1], right = v[0], bottom = v[1];
    for (int i = 0; i < 12; i += 2) {
        left = std::min(left, v[i]);
        right = std::max(right, v[i]);
        top = std::min(top, v[i + 1]);
        bottom = std::max(bottom, v[i + 1]);
    }
    return Rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top));
}

// A texture that keeps its pixels for later; no OpenGL is needed.
inline TexturePtr makeTexture(const Size& size)
{
    return std::make_shared<Texture>(std::make_shared<Image>(size));
}
