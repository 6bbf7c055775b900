/*
 * Holds the less frequent paths of the float buffer: taking over another buffer's block, enlarging
 * the block, and writing flipped rectangles or runs of floats. Appends here go through extend,
 * which grows the block if needed and returns where to write, so a pointer obtained earlier may
 * dangle afterwards.
 */
#include "framework/graphics/vertexarray.h"

#include <algorithm>
#include <utility>

VertexArray::VertexArray(size_t capacity) : m_data(capacity > 0 ? new float[capacity] : nullptr), m_capacity(capacity)
{}

VertexArray::VertexArray(VertexArray&& other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{}

VertexArray& VertexArray::operator=(VertexArray&& other) noexcept
{
    m_data = std::move(other.m_data);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
}

void VertexArray::grow(size_t minimum)
{
    // An array with capacity 0, such as a moved-from one, restarts at 64, since doubling 0 would
    // never end. From 64, a minimum of 200 goes through 128 to 256.
    size_t capacity = m_capacity > 0 ? m_capacity : kInitialCapacity;
    while (capacity < minimum)
        capacity *= 2;
    std::unique_ptr<float[]> block(new float[capacity]);
    std::copy_n(m_data.get(), m_size, block.get());
    m_data = std::move(block);
    m_capacity = capacity;
}

void VertexArray::reserve(size_t count)
{
    if (m_capacity < count) grow(count);
}

size_t VertexArray::addUpsideDownRect(const Rect& rect)
{
    // Corners (0, 0) and (9, 4) give edges 0, 0, 10, 5, so the first vertex is (0, 5).
    const Edges e = edgesOf(rect);
    addSixVertices(e.left, e.bottom, e.right, e.bottom, e.left, e.top, e.right, e.top);
    return m_size;
}

size_t VertexArray::addHorizontallyFlippedRect(const Rect& rect)
{
    const Edges e = edgesOf(rect);
    addSixVertices(e.right, e.top, e.left, e.top, e.right, e.bottom, e.left, e.bottom);
    return m_size;
}

void VertexArray::appendAny(const float* floats, size_t count)
{
    if (count == 0) return;
    std::copy_n(floats, count, extend(count));
}

float* VertexArray::allocate(size_t count)
{
    float* first = extend(count);
    std::fill_n(first, count, 0.0f);
    return first;
}

float* VertexArray::allocateUninitialized(size_t count)
{
    return extend(count);
}
