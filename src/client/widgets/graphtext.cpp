/*
 * Draws a graph's label from kept glyph quads: draw compares its arguments with those of the last
 * layout and calls layOut only on a difference.
 */
#include "client/widgets/graphtext.h"

#include "framework/ui/uidrawrecorder.h"

void GraphText::draw(UIDrawRecorder& recorder, const BitmapFontPtr& font, const std::string& text, const Rect& rect,
                     Fw::AlignmentFlag align, const Color& color, const Point& offset)
{
    if (!font || text.empty()) return;
    // The glyph sources move when the font's texture goes into an atlas.
    if (text != m_text || rect != m_rect || align != m_align || font.get() != m_font ||
        font->getAtlasRegion() != m_atlasRegion)
        layOut(font, text, rect, align);
    // The offset is applied to a copy, so a text and its shadows can share one layout.
    for (const auto& [destination, source] : m_quads) {
        Rect moved = destination;
        moved.translate(offset);
        recorder.addTexturedRect(moved, font->getTexture(), source, color);
    }
}

// Stores each value that draw compares; one left out would force a new layout every frame.
void GraphText::layOut(const BitmapFontPtr& font, const std::string& text, const Rect& rect, Fw::AlignmentFlag align)
{
    m_text = text;
    m_rect = rect;
    m_align = align;
    m_font = font.get();
    m_atlasRegion = font->getAtlasRegion();
    m_quads = font->getDrawTextCoords(text, rect, align);
}
