#include "framework/ui/textedit/uitextedit.h"

// The displayed lines as they lie on the screen, measured from the laid-out glyphs: a click finds its line
// among them, and the cursor stands on them.

std::vector<TextLine> UITextEdit::hitTestLines() const
{
    const BitmapFont& font = *getTextFont();
    std::vector<TextLine> lines = splitTextLines(m_displayedText);
    for (TextLine& line : lines)
        for (auto k = static_cast<size_t>(line.start); k < static_cast<size_t>(line.end); ++k)
            if (isValidGlyph(k)) {
                const Rect& glyph = m_glyphCoords[k].first;
                line.cover(glyph.x1, glyph.y1, glyph.x2, glyph.y2);
            }
    const int base = m_drawArea.y1 - m_textVirtualOffset.y;
    placeEmptyLines(lines, {font.getGlyphHeight(), font.getGlyphSpacing().height(), base, true, base});
    for (TextLine& line : lines)
        if (!line.hasGlyphs) line.left = line.right = m_drawArea.x1;
    return lines;
}

std::vector<TextLine> UITextEdit::cursorLines() const
{
    const BitmapFont& font = *getTextFont();
    const int glyphHeight = font.getGlyphHeight();
    std::vector<TextLine> lines = splitTextLines(m_displayedText);
    for (TextLine& line : lines)
        for (auto k = static_cast<size_t>(line.start); k < static_cast<size_t>(line.end); ++k)
            if (isValidGlyph(k)) {
                // The line box starts above the glyph by the glyph's own offset.
                const Rect& glyph = m_glyphCoords[k].first;
                const int top = glyph.y1 - font.getGlyphOffset(static_cast<uint8_t>(m_displayedText[k])).y;
                line.cover(glyph.x1, top, glyph.x2, top + glyphHeight);
            }
    placeEmptyLines(lines, {glyphHeight, font.getGlyphSpacing().height(), m_drawArea.y1, true, {}});
    for (TextLine& line : lines)
        if (!line.hasGlyphs) line.left = line.right = getRect().x1 + getPaddingLeft();
    return lines;
}
