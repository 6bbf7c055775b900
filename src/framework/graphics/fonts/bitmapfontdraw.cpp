#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

// Until its pixels are in the layer the pool draws the texture by itself, so the coordinates must not move
// into the layer before then: the texture answers only with a ready region.
const AtlasRegion* BitmapFont::getAtlasRegion() const
{
    return m_texture ? m_texture->getAtlasRegion() : nullptr;
}

Point BitmapFont::getAtlasOffset() const
{
    const AtlasRegion* region = getAtlasRegion();
    return region ? Point(region->x, region->y) : Point(0, 0);
}

GlyphQuads BitmapFont::getDrawTextCoords(std::string_view text, const Rect& screenRect, Fw::AlignmentFlag align) const
{
    thread_local std::vector<Point> positions;
    Size textBoxSize;
    calculateGlyphsPositions(text, align, positions, &textBoxSize);
    return getDrawTextCoords(text, textBoxSize, align, screenRect, positions);
}

void BitmapFont::drawText(std::string_view text, const Rect& screenRect, const Color& color, Fw::AlignmentFlag align)
{
    for (const auto& [destination, source] : getDrawTextCoords(text, screenRect, align))
        g_drawPool.addTexturedRect(destination, m_texture, source, color);
}

void BitmapFont::drawText(std::string_view text, const Point& startPos, const Color& color)
{
    const Size resolution = g_painter ? g_painter->getResolution() : Size(0, 0);
    Rect screen;
    screen.x1 = startPos.x;
    screen.y1 = startPos.y;
    screen.x2 = resolution.width() - 1;
    screen.y2 = resolution.height() - 1;
    drawText(text, screen, color, Fw::AlignTopLeft);
}
