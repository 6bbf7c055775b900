/*
 * Appends rectangles and vertex colours to parallel arrays that a draw reads by vertex index. The
 * colour array may lag behind the positions, so the colour methods call padColors to fill the gap
 * with white before they add their own. Bulk writers first reserve slots, write through the
 * returned pointers, then commit to cut off what they left unused.
 */
#include "framework/graphics/coordsbuffer.h"

#include <algorithm>

void CoordsBuffer::addUpsideDownRect(const Rect& destination, const Rect& source)
{
    m_vertices.addRect(destination);
    m_textureCoords.addUpsideDownRect(source);
}

void CoordsBuffer::addHorizontallyFlippedRect(const Rect& destination, const Rect& source)
{
    m_vertices.addRect(destination);
    m_textureCoords.addHorizontallyFlippedRect(source);
}

void CoordsBuffer::addRepeatedRects(const Rect& destination, const Rect& source)
{
    // The source's width and height are the loop steps below, so a zero there would never end the
    // loop.
    if (!destination.isValid() || !source.isValid()) return;

    // Offsets run while they stay inside the destination: one step further would start a tile at the far
    // edge, with no width and an inverted source.
    const int maxX = destination.x2 - destination.x1;
    const int maxY = destination.y2 - destination.y1;
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    for (int y = 0; y <= maxY; y += sourceHeight) {
        for (int x = 0; x <= maxX; x += sourceWidth) {
            Rect tileSource = source;
            // With a destination of x 0 to 9 and a source of x 0 to 3, the tile at x = 8 would
            // reach 11, so its source ends at 0 + 9 - 8 = 1 and two columns remain.
            if (source.y2 + y - source.y1 > maxY) tileSource.y2 = source.y1 + maxY - y;
            if (source.x2 + x - source.x1 > maxX) tileSource.x2 = source.x1 + maxX - x;

            Rect tile;
            tile.x1 = destination.x1 + x;
            tile.y1 = destination.y1 + y;
            tile.x2 = destination.x1 + std::min(maxX, source.x2 + x - source.x1);
            tile.y2 = destination.y1 + std::min(maxY, source.y2 + y - source.y1);
            m_vertices.addRect(tile);
            m_textureCoords.addRect(tileSource);
        }
    }
}

void CoordsBuffer::appendColors(const CoordsBuffer& other, size_t first, size_t count)
{
    // The new vertices are already in m_vertices, so first is the count before them. The second
    // padding covers an other buffer with fewer colours than vertices, or none.
    padColors(first);
    m_colors.append(other.m_colors.data(), other.m_colors.size());
    padColors(first + count);
}

void CoordsBuffer::colorLastVertices(const Color& color, size_t vertices)
{
    const size_t count = m_vertices.vertexCount();
    // Capping at the present vertices keeps the unsigned subtraction below from wrapping.
    const size_t colored = std::min(vertices, count);
    // Colours these vertices already had are cut off, so they are replaced. With 12 uncoloured
    // vertices and 6 to colour, padColors writes 24 floats of white and the loop 24 of the colour.
    m_colors.truncate((count - colored) * 4);
    padColors(count - colored);
    float* out = m_colors.allocateUninitialized(colored * 4);
    for (size_t vertex = 0; vertex < colored; ++vertex, out += 4) {
        out[0] = color.r();
        out[1] = color.g();
        out[2] = color.b();
        out[3] = color.a();
    }
}

CoordsBuffer::ColoredRectSlots CoordsBuffer::reserveColoredRectSlots(size_t count, bool textured)
{
    const size_t present = m_vertices.vertexCount();
    m_colors.truncate(present * 4);
    padColors(present);
    return {m_vertices.allocateUninitialized(count * 12),
            textured ? m_textureCoords.allocateUninitialized(count * 12) : nullptr,
            m_colors.allocateUninitialized(count * 24)};
}

void CoordsBuffer::commitColoredRectSlots(size_t reserved, size_t written, bool textured)
{
    // Needs written <= reserved, as the subtraction is unsigned, and the same textured flag as the
    // reservation, or the texture coordinates lose step with the vertices. Reserving 10 and
    // writing 7 drops 36, 36 and 72 floats.
    const size_t unused = reserved - written;
    m_vertices.truncate(m_vertices.size() - unused * 12);
    if (textured) m_textureCoords.truncate(m_textureCoords.size() - unused * 12);
    m_colors.truncate(m_colors.size() - unused * 24);
}

void CoordsBuffer::padColors(size_t vertexCount)
{
    const size_t have = m_colors.size() / 4;
    if (have >= vertexCount) return;
    std::fill_n(m_colors.allocateUninitialized((vertexCount - have) * 4), (vertexCount - have) * 4, 1.0f);
}
