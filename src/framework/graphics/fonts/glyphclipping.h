#pragma once

#include "framework/graphics/fonts/bitmapfont.h"

// Places the glyphs of a laid-out text in a screen rectangle and clips them to it, for the three quad
// producers of BitmapFont. Inline: it runs once per byte of every text that is filled.
class GlyphClipper
{
public:
    GlyphClipper(const BitmapFont& font, const Size& textBoxSize, Fw::AlignmentFlag align, const Rect& screenRect)
        : m_font(font), m_screen(screenRect), m_screenWidth(screenRect.width()), m_screenHeight(screenRect.height())
    {
        const int spareHeight = screenRect.height() - textBoxSize.height();
        const int spareWidth = screenRect.width() - textBoxSize.width();
        if (align & Fw::AlignBottom)
            m_shift.y = spareHeight;
        else if (align & Fw::AlignVerticalCenter)
            m_shift.y = spareHeight / 2;
        if (align & Fw::AlignRight)
            m_shift.x = spareWidth;
        else if (align & Fw::AlignHorizontalCenter)
            m_shift.x = spareWidth / 2;
    }

    // How far the alignment moves the text box inside the rectangle.
    const Point& shift() const { return m_shift; }

    // False when the glyph shows nothing: a byte below 32, a glyph without width or height, or one wholly
    // outside the rectangle. A partly hidden glyph gets its destination cut to the rectangle and its source
    // cut by as much.
    bool clip(uint8_t glyph, const Point& position, Rect& destination, Rect& source) const
    {
        if (glyph < 32) return false;
        const Size& size = m_font.getGlyphSize(glyph);
        const Point& offset = m_font.getGlyphOffset(glyph);
        const int gx = position.x + m_shift.x + offset.x;
        const int gy = position.y + m_shift.y + offset.y;
        // Most glyphs lie wholly inside: nothing to cut.
        if (size.width() > 0 && size.height() > 0 && gx >= 0 && gy >= 0 && gx + size.width() <= m_screenWidth &&
            gy + size.height() <= m_screenHeight) {
            destination = Rect(m_screen.x1 + gx, m_screen.y1 + gy, size.width(), size.height());
            source = m_font.getGlyphTextureRect(glyph);
            return source.isValid();
        }
        return clipPartly(size, gx, gy, m_font.getGlyphTextureRect(glyph), destination, source);
    }

private:
    bool clipPartly(const Size& size, int gx, int gy, const Rect& textureRect, Rect& destination, Rect& source) const
    {
        if (size.width() == 0 || size.height() == 0) return false;
        if (gy + size.height() - 1 < 0 || gx + size.width() - 1 < 0) return false;

        destination.x1 = m_screen.x1 + (gx > 0 ? gx : 0);
        destination.y1 = m_screen.y1 + (gy > 0 ? gy : 0);
        destination.x2 = m_screen.x1 + gx + size.width() - 1;
        destination.y2 = m_screen.y1 + gy + size.height() - 1;
        if (destination.x1 > m_screen.x2 || destination.y1 > m_screen.y2) return false;

        source = textureRect;
        if (gx < 0) source.x1 -= gx;
        if (gy < 0) source.y1 -= gy;
        if (destination.y2 > m_screen.y2) {
            source.y2 -= destination.y2 - m_screen.y2;
            destination.y2 = m_screen.y2;
        }
        if (destination.x2 > m_screen.x2) {
            source.x2 -= destination.x2 - m_screen.x2;
            destination.x2 = m_screen.x2;
        }
        // Only a glyph of a broken font (negative size, no texture rectangle) ends here: a quad without its
        // texture coordinates would leave the buffer's two arrays out of step.
        return destination.isValid() && source.isValid();
    }

    const BitmapFont& m_font;
    Rect m_screen;
    int m_screenWidth;
    int m_screenHeight;
    Point m_shift;
};
