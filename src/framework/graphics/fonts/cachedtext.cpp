/*
 * Every change of text, font or alignment ends in update(), which measures at once but leaves the
 * quads to the next draw() by emptying the cached rectangle.
 */
#include "framework/graphics/fonts/cachedtext.h"

#include "framework/graphics/coordsbuffer.h"
#include "framework/render/drawpool/drawpoolmanager.h"

CachedText::CachedText() : m_coordsBuffer(std::make_shared<CoordsBuffer>()) {}

void CachedText::draw(const Rect& rect, const Color& color)
{
    if (!m_font) return;
    // Emptying the cached rectangle makes the comparison below fail, so the coordinates are
    // refilled for the new region.
    if (const AtlasRegion* region = m_font->getAtlasRegion(); region != m_atlasRegion) {
        m_atlasRegion = region;
        m_cachedRect = Rect();
    }
    if (rect != m_cachedRect) {
        m_cachedRect = rect;
        m_font->fillTextCoords(m_coordsBuffer, m_text, m_textSize, m_align, rect, m_glyphsPositions);
    }
    g_drawPool.addTexturedCoordsBuffer(m_font->getTexture(), m_coordsBuffer, color);
}

void CachedText::wrapText(int maxWidth)
{
    if (!m_font) return;
    // The wrapped text replaces the original, so a later, wider wrap keeps the line breaks made
    // here.
    m_text = m_font->wrapText(m_text, maxWidth);
    update();
}

void CachedText::setFont(const BitmapFontPtr& font)
{
    if (m_font == font) return;
    m_font = font;
    update();
}

void CachedText::setText(const std::string& text)
{
    if (m_text == text) return;
    m_text = text;
    update();
}

void CachedText::setAlign(Fw::AlignmentFlag align)
{
    if (m_align == align) return;
    m_align = align;
    update();
}

void CachedText::update()
{
    // Without a font the old size and positions stay until setFont() lays the text out.
    if (m_font) m_font->calculateGlyphsPositions(m_text, m_align, m_glyphsPositions, &m_textSize);
    m_cachedRect = Rect();
}
