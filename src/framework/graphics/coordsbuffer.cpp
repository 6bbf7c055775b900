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

CoordsRange CoordsBuffer::append(const CoordsBuffer& other)
{
    const size_t count = other.m_vertices.vertexCount();
    if (count == 0) return {};

    const auto first = static_cast<uint32_t>(m_vertices.vertexCount());
    m_vertices.append(other.m_vertices.data(), count * 2);

    const size_t textured = other.m_textureCoords.vertexCount();
    const size_t copied = std::min(count, textured);
    m_textureCoords.append(other.m_textureCoords.data(), copied * 2);
    if (copied < count) m_textureCoords.allocate((count - copied) * 2);
    return {first, static_cast<uint32_t>(count), textured > 0};
}
