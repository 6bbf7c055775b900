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

float* VertexArray::extend(size_t count)
{
    if (m_size + count > m_capacity) grow(m_size + count);
    float* first = m_data.get() + m_size;
    m_size += count;
    return first;
}

void VertexArray::addSixVertices(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    // Triangles (0, 1, 2) and (2, 1, 3).
    float* out = extend(12);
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

size_t VertexArray::addRect(const Rect& rect)
{
    writeRect(extend(12), rect);
    return m_size;
}

size_t VertexArray::addUpsideDownRect(const Rect& rect)
{
    const auto left = static_cast<float>(rect.x1);
    const auto top = static_cast<float>(rect.y1);
    const auto right = static_cast<float>(rect.x2 + 1);
    const auto bottom = static_cast<float>(rect.y2 + 1);
    addSixVertices(left, bottom, right, bottom, left, top, right, top);
    return m_size;
}

size_t VertexArray::addHorizontallyFlippedRect(const Rect& rect)
{
    const auto left = static_cast<float>(rect.x1);
    const auto top = static_cast<float>(rect.y1);
    const auto right = static_cast<float>(rect.x2 + 1);
    const auto bottom = static_cast<float>(rect.y2 + 1);
    addSixVertices(right, top, left, top, right, bottom, left, bottom);
    return m_size;
}

void VertexArray::append(const float* floats, size_t count)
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
