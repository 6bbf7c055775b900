#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/vertexarray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Where `CoordsBuffer::append` put the vertices of the appended buffer.
struct CoordsRange
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool textured = false;
    // The appended vertices carry colours of their own.
    bool colored = false;

    bool operator==(const CoordsRange&) const = default;
};

// The vertex positions (pixels of the target) and texture coordinates (texels of the source) of one draw.
// Rectangles become two triangles each, so any number of them draw with one triangle-list call. Vertices may
// also carry a colour each (four floats, multiplied with the draw's colour), so that draws that differ only in
// colour still share one call: a buffer has none until such a draw, and every vertex before it counts as
// white.
class CoordsBuffer
{
public:
    void addRect(const Rect& destination) { m_vertices.addRect(destination); }
    // The texture coordinates are added only for a valid source.
    void addRect(const Rect& destination, const Rect& source)
    {
        if (source.isValid())
            addSourcedRect(destination, source);
        else
            m_vertices.addRect(destination);
    }
    // addRect with a source known to be valid.
    void addSourcedRect(const Rect& destination, const Rect& source)
    {
        m_vertices.addRect(destination);
        m_textureCoords.addRect(source);
    }
    // Whether addSourcedRect would find room in the arrays as they are, allocating nothing.
    __attribute__((always_inline)) bool hasRoomForSourcedRect() const
    {
        return m_vertices.hasRoom(12) && m_textureCoords.hasRoom(12);
    }
    // addSourcedRect when hasRoomForSourcedRect: it neither checks nor grows. Inline for certain, as the draw pools'
    // draws that must make no call need it.
    __attribute__((always_inline)) void addSourcedRectInRoom(const Rect& destination, const Rect& source)
    {
        m_vertices.addRectInRoom(destination);
        m_textureCoords.addRectInRoom(source);
    }
    void addUpsideDownRect(const Rect& destination, const Rect& source);
    void addHorizontallyFlippedRect(const Rect& destination, const Rect& source);
    // Tiles the source over the destination from its top-left corner; the last column and row are cut to
    // fit and show the top-left part of the source.
    void addRepeatedRects(const Rect& destination, const Rect& source);
    // Keeps one texture coordinate per vertex: a buffer without them, or with too few, is padded with zeros.
    // Colours are kept the same way once either buffer has some, padded with white.
    // Inline, so that callers take the range apart in registers: returned from a call, its two flags went
    // through a stack slot written a byte at a time and read back whole, a stall on every append.
    CoordsRange append(const CoordsBuffer& other)
    {
        const size_t count = other.m_vertices.vertexCount();
        if (count == 0) return {};

        const auto first = static_cast<uint32_t>(m_vertices.vertexCount());
        m_vertices.append(other.m_vertices.data(), count * 2);

        const size_t textured = other.m_textureCoords.vertexCount();
        const size_t copied = std::min(count, textured);
        m_textureCoords.append(other.m_textureCoords.data(), copied * 2);
        if (copied < count) m_textureCoords.allocate((count - copied) * 2);

        const bool colored = other.hasColors();
        if (colored || hasColors()) appendColors(other, first, count);
        return {first, static_cast<uint32_t>(count), textured > 0, colored};
    }
    // Gives the last `vertices` vertices the colour, and every earlier one without a colour white.
    void colorLastVertices(const Color& color, size_t vertices);

    // Raw floats, two per vertex.
    void appendVertices(const float* floats, size_t count) { m_vertices.append(floats, count); }
    void appendTextureCoords(const float* floats, size_t count) { m_textureCoords.append(floats, count); }
    // Textured rectangles written straight into the arrays, for loops that make many: room for `count` after
    // the present ones (write each with VertexArray::writeRect, 12 floats apart), then commitRectSlots with
    // how many were written.
    struct RectSlots
    {
        float* vertices;
        float* textureCoords;
    };
    RectSlots reserveRectSlots(size_t count)
    {
        return {m_vertices.allocateUninitialized(count * 12), m_textureCoords.allocateUninitialized(count * 12)};
    }
    void commitRectSlots(size_t reserved, size_t written)
    {
        m_vertices.truncate(m_vertices.size() - (reserved - written) * 12);
        m_textureCoords.truncate(m_textureCoords.size() - (reserved - written) * 12);
    }

    // The same for rectangles with a colour for each of their six vertices, every earlier vertex without a
    // colour made white first: write each rect and, when `textured`, its source as above, and its colour into
    // 24 floats (red, green, blue, alpha six times); then commitColoredRectSlots.
    struct ColoredRectSlots
    {
        float* vertices;
        float* textureCoords;
        float* colors;
    };
    ColoredRectSlots reserveColoredRectSlots(size_t count, bool textured);
    void commitColoredRectSlots(size_t reserved, size_t written, bool textured);

    void clear()
    {
        m_vertices.clear();
        m_textureCoords.clear();
        m_colors.clear();
    }

    const VertexArray& getVertexArray() const { return m_vertices; }
    const VertexArray& getTextureCoordArray() const { return m_textureCoords; }
    // Four floats (red, green, blue, alpha) per coloured vertex; empty while no vertex has a colour.
    const VertexArray& getColorArray() const { return m_colors; }
    bool hasColors() const { return m_colors.size() != 0; }
    size_t getVertexCount() const { return m_vertices.vertexCount(); }

private:
    // The other buffer's colours after this one's, both padded with white to their vertices.
    void appendColors(const CoordsBuffer& other, size_t first, size_t count);
    // White for the vertices from the coloured ones up to `vertexCount`.
    void padColors(size_t vertexCount);

    VertexArray m_vertices;
    VertexArray m_textureCoords;
    // Most buffers never colour a vertex, so this one starts without storage.
    VertexArray m_colors{0};
};
