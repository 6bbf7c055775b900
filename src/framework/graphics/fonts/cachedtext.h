#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/fonts/bitmapfont.h"

#include <string>
#include <vector>

// A text with its font and alignment, laid out once and filled into glyph quads once per rectangle, then
// drawn as often as needed: the text of creature names, speech and floating texts. A change of text, font or
// alignment lays it out again; a new rectangle, or another atlas region of the font texture, refills the
// quads. The colour applies at draw time. Used by one owner at a time, without a lock.
class CachedText
{
public:
    CachedText();

    // Nothing without a font.
    void draw(const Rect& rect, const Color& color);
    // Wraps with the default options; nothing without a font.
    void wrapText(int maxWidth);
    void setFont(const BitmapFontPtr& font);
    void setText(const std::string& text);
    void setAlign(Fw::AlignmentFlag align);

    const Size& getTextSize() const { return m_textSize; }
    const std::string& getText() const { return m_text; }
    const BitmapFontPtr& getFont() const { return m_font; }
    Fw::AlignmentFlag getAlign() const { return m_align; }
    const CoordsBufferPtr& getCoordsBuffer() const { return m_coordsBuffer; }

private:
    void update();

    std::vector<Point> m_glyphsPositions;
    std::string m_text;
    Size m_textSize;
    Rect m_cachedRect;
    BitmapFontPtr m_font;
    Fw::AlignmentFlag m_align = Fw::AlignCenter;
    const AtlasRegion* m_atlasRegion = nullptr;
    CoordsBufferPtr m_coordsBuffer;
};
