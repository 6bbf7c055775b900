/*
 * Computes one screen rect per byte of m_drawText, so that the byte ranges of text events can
 * index m_glyphRects directly. calculateGlyphRects measures the text, lets resizeToTextBox fit the
 * widget to it where auto-resize is on, then aligns and clips each glyph within the padding rect.
 * It ends by handing the rects to updateTextEvents, which builds the hit areas and underlines.
 */
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

// Where each character of the drawn text lies on the screen (and with it the text events), and the text
// auto-resize that both the layout and the glyph rects apply.

void UIWidget::resizeToTextBox(const Size& paddedTextBox)
{
    // Wrapped text takes its line width from the widget, so horizontal auto-resize is ignored
    // then, unless the widget has no width yet.
    const bool wraps = hasProperty(PropTextWrap);
    const int width = m_rect.width() <= 0 || (hasProperty(PropTextHorizontalAutoResize) && !wraps)
                          ? paddedTextBox.width()
                          : m_rect.width();
    const int height =
        m_rect.height() <= 0 || hasProperty(PropTextVerticalAutoResize) ? paddedTextBox.height() : m_rect.height();
    setRect(Rect(m_rect.x1, m_rect.y1, width, height));
}

Size UIWidget::paddedTextBox(const Size& textBox) const
{
    // A text 40 wide with 2 of padding on both sides and an offset of 3 gives a width of 47.
    return {textBox.width() + m_padding.left + m_padding.right + m_textOffset.x,
            textBox.height() + m_padding.top + m_padding.bottom + m_textOffset.y};
}

void UIWidget::calculateGlyphRects()
{
    if (!m_rect.isValid() || !m_font) return;
    const size_t length = m_drawText.size();
    m_font->calculateGlyphsPositions(m_drawText, m_textAlign, m_glyphPositions, &m_textSize);
    m_glyphRects.resize(length);

    Size textBox = m_textSize;
    if (hasProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize)) {
        textBox = paddedTextBox(m_textSize);
        resizeToTextBox(textBox);
    }

    // Read only now, because the resize above may have changed the widget's rect.
    const Rect area = getPaddingRect();
    const int spareWidth = area.width() - textBox.width();
    const int spareHeight = area.height() - textBox.height();
    const int shiftX = (m_textAlign & Fw::AlignRight)              ? spareWidth
                       : (m_textAlign & Fw::AlignHorizontalCenter) ? spareWidth / 2
                                                                   : 0;
    const int shiftY = (m_textAlign & Fw::AlignBottom)           ? spareHeight
                       : (m_textAlign & Fw::AlignVerticalCenter) ? spareHeight / 2
                                                                 : 0;
    for (size_t i = 0; i < length; ++i) {
        Rect& glyphRect = m_glyphRects[i];
        // Empty until shown to lie on the screen.
        glyphRect.x2 = glyphRect.x1 - 1;
        glyphRect.y2 = glyphRect.y1 - 1;
        const auto glyph = static_cast<uint8_t>(m_drawText[i]);
        // Control characters such as the line break keep their entry but stay empty, so indices
        // still match the text.
        if (glyph < 32) continue;
        const Size& glyphSize = m_font->getGlyphSize(glyph);
        const int left = area.x1 + m_glyphPositions[i].x + shiftX;
        const int top = area.y1 + m_glyphPositions[i].y + shiftY;
        const int right = left + glyphSize.width() - 1;
        const int bottom = top + glyphSize.height() - 1;
        // Edges are inclusive, hence the - 1 and + 1 around them. A glyph of width 8 at left 10
        // ends at 17; with area.x2 at 15 its clipped width is 15 - 10 + 1 = 6.
        if (right < area.x1 || left > area.x2 || bottom < area.y1 || top > area.y2) continue;
        glyphRect = {left, top, std::min(right, area.x2) - left + 1, std::min(bottom, area.y2) - top + 1};
    }
    updateTextEvents(m_glyphRects);
}
