#pragma once

#include "framework/geometry/rect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// A growable array of floats, two per vertex, handed to OpenGL as a client-side attribute array. Growth
// doubles, so an array that is cleared and refilled every frame settles at its peak and stops allocating.
class VertexArray
{
public:
    static constexpr size_t kInitialCapacity = 64;

    explicit VertexArray(size_t capacity = kInitialCapacity);
    VertexArray(VertexArray&& other) noexcept;
    VertexArray& operator=(VertexArray&& other) noexcept;

    // Rectangles have inclusive corners, so their far edges are emitted at x2 + 1 and y2 + 1; each is two
    // triangles (six vertices) sharing the diagonal from the top-right to the bottom-left corner. Each returns
    // the new size.
    size_t addRect(const Rect& rect)
    {
        writeRect(extend(12), rect);
        return m_size;
    }
    // addRect when hasRoom(12): it neither checks nor grows.
    __attribute__((always_inline)) void addRectInRoom(const Rect& rect)
    {
        writeRect(m_data.get() + m_size, rect);
        m_size += 12;
    }
    size_t addUpsideDownRect(const Rect& rect);
    size_t addHorizontallyFlippedRect(const Rect& rect);

    // The twelve floats of addRect's two triangles, written at `out`.
    // The four edges are converted at once and shuffled into place, in about half the instructions of converting
    // and storing them one by one: the draw pools write one or two rects per recorded draw.
    __attribute__((always_inline)) static void writeRect(float* out, const Rect& rect)
    {
        using Ints = int32_t __attribute__((vector_size(16)));
        using Floats = float __attribute__((vector_size(16)));
        const Ints corners{rect.x1, rect.y1, rect.x2, rect.y2};
        const Floats e = __builtin_convertvector(corners + Ints{0, 0, 1, 1}, Floats); // left, top, right, bottom
        const Floats first = __builtin_shufflevector(e, e, 0, 1, 2, 1);
        const Floats second = __builtin_shufflevector(e, e, 0, 3, 0, 3);
        const Floats third = __builtin_shufflevector(e, e, 2, 1, 2, 3);
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + 4, &second, sizeof second);
        std::memcpy(out + 8, &third, sizeof third);
    }

    // Inline for a rect's six vertices, what nearly every appended buffer holds: a copy of known size.
    void append(const float* floats, size_t count)
    {
        if (count == 12 && hasRoom(12)) {
            std::memcpy(m_data.get() + m_size, floats, 12 * sizeof(float));
            m_size += 12;
            return;
        }
        appendAny(floats, count);
    }
    // Room for `count` more floats at the end, zeroed or left as they are; the size grows by `count`.
    float* allocate(size_t count);
    float* allocateUninitialized(size_t count);

    void grow(size_t minimum);
    // Whether `count` more floats fit without growing.
    __attribute__((always_inline)) bool hasRoom(size_t count) const { return m_size + count <= m_capacity; }
    void reserve(size_t count);
    void clear() { m_size = 0; }
    // Drops the floats past `size`; a larger size changes nothing.
    void truncate(size_t size) { m_size = size < m_size ? size : m_size; }

    const float* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    size_t vertexCount() const { return m_size / 2; }

private:
    void appendAny(const float* floats, size_t count);

    struct Edges
    {
        float left;
        float top;
        float right;
        float bottom;
    };
    static Edges edgesOf(const Rect& rect)
    {
        return {static_cast<float>(rect.x1), static_cast<float>(rect.y1), static_cast<float>(rect.x2 + 1),
                static_cast<float>(rect.y2 + 1)};
    }
    // Inline: the draw pools add a rect per recorded draw.
    void addSixVertices(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
    {
        writeSixVertices(extend(12), x0, y0, x1, y1, x2, y2, x3, y3);
    }
    // The four corners as triangles (0, 1, 2) and (2, 1, 3).
    static void writeSixVertices(float* out, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                                 float y3)
    {
        out[0] = x0;
        out[1] = y0;
        out[2] = x1;
        out[3] = y1;
        out[4] = x2;
        out[5] = y2;
        out[6] = x2;
        out[7] = y2;
        out[8] = x1;
        out[9] = y1;
        out[10] = x3;
        out[11] = y3;
    }
    float* extend(size_t count)
    {
        if (m_size + count > m_capacity) grow(m_size + count);
        float* first = m_data.get() + m_size;
        m_size += count;
        return first;
    }

    std::unique_ptr<float[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
