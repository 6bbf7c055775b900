#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/vertexarray.h"

#include <cstdint>

// Where `CoordsBuffer::append` put the vertices of the appended buffer.
struct CoordsRange
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool textured = false;

    bool operator==(const CoordsRange&) const = default;
};

// The vertex positions (pixels of the target) and texture coordinates (texels of the source) of one draw.
// Rectangles become two triangles each, so any number of them draw with one triangle-list call.
class CoordsBuffer
{
public:
    void addRect(const Rect& destination) { m_vertices.addRect(destination); }
    // The texture coordinates are added only for a valid source.
    void addRect(const Rect& destination, const Rect& source);
    void addUpsideDownRect(const Rect& destination, const Rect& source);
    void addHorizontallyFlippedRect(const Rect& destination, const Rect& source);
    // Tiles the source over the destination from its top-left corner; the last column and row are cut to
    // fit and show the top-left part of the source.
    void addRepeatedRects(const Rect& destination, const Rect& source);
    // Keeps one texture coordinate per vertex: a buffer without them, or with too few, is padded with zeros.
    CoordsRange append(const CoordsBuffer& other);

    // Raw floats, two per vertex.
    void appendVertices(const float* floats, size_t count) { m_vertices.append(floats, count); }
    void appendTextureCoords(const float* floats, size_t count) { m_textureCoords.append(floats, count); }

    void clear()
    {
        m_vertices.clear();
        m_textureCoords.clear();
    }

    const VertexArray& getVertexArray() const { return m_vertices; }
    const VertexArray& getTextureCoordArray() const { return m_textureCoords; }
    size_t getVertexCount() const { return m_vertices.vertexCount(); }

private:
    VertexArray m_vertices;
    VertexArray m_textureCoords;
};
