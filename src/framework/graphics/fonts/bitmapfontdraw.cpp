#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/render/drawpool/drawpoolmanager.h"

const AtlasRegion* BitmapFont::getAtlasRegion() const
{
    if (!m_texture || !g_drawPool.hasCurrentPool()) return nullptr;
    const DrawPool* pool = g_drawPool.get(g_drawPool.getCurrentType());
    if (!pool || !pool->getAtlas()) return nullptr;
    // Until its pixels are in the layer the pool draws the texture by itself, so its coordinates must not
    // move into the layer before then.
    const AtlasRegion* region = m_texture->getAtlasRegion(pool->getAtlas()->getType());
    return region && region->isReady() ? region : nullptr;
}

Point BitmapFont::getAtlasOffset() const
{
    const AtlasRegion* region = getAtlasRegion();
    return region ? Point(region->x, region->y) : Point(0, 0);
}

void BitmapFont::drawText(std::string_view text, const Rect& screenRect, const Color& color, Fw::AlignmentFlag align)
{
    thread_local std::vector<Point> positions;
    Size textBoxSize;
    calculateGlyphsPositions(text, align, positions, &textBoxSize);
    for (const auto& [destination, source] : getDrawTextCoords(text, textBoxSize, align, screenRect, positions))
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
