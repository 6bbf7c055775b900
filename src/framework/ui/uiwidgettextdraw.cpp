/*
 * Records a widget's text with the UI manager's draw recorder, followed by the underline of its
 * text events. drawText first refreshes the kept layout and quads, with m_textAtlasRegion and
 * m_textCachedRect as the keys that tell what they were built from, and then records them on each
 * call. Resetting m_textCachedRect to an empty Rect therefore makes the next draw with a real
 * screen rect fill the quads again.
 */
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <cmath>

// The text is recorded from quads kept between frames: they are rebuilt only when the screen rect, the
// layout or the font texture's place in the atlas changed.

void UIWidget::drawText(const Rect& screenRect)
{
    if (m_drawText.empty() || m_color.a() == 0.0f || !m_font) return;
    if (!m_textCoords) m_textCoords = std::make_shared<CoordsBuffer>();
    if (const AtlasRegion* region = m_font->getAtlasRegion(); region != m_textAtlasRegion) {
        m_textAtlasRegion = region;
        layoutText();
    }
    if (screenRect != m_textCachedRect) {
        m_textCachedRect = screenRect;
        // The pool scales the whole text, so its rect is given in unscaled coordinates.
        const float scale = m_fontScale;
        // The expression equals value / scale, cut toward zero: at scale 2 a value of 101 gives
        // 101 - 101 * 0.5 = 50.5, so 50.
        const auto unscaled = [scale](int value) {
            if (scale == 1.0f) return value;
            const auto v = static_cast<float>(value);
            return static_cast<int>(std::trunc(v - v * (1.0f - 1.0f / scale)));
        };
        const int offsetX = unscaled(m_textOffset.x);
        const int offsetY = unscaled(m_textOffset.y);
        Rect textRect;
        textRect.x1 = unscaled(screenRect.x1) + offsetX;
        textRect.y1 = unscaled(screenRect.y1) + offsetY;
        textRect.x2 = unscaled(screenRect.x2) + offsetX;
        textRect.y2 = unscaled(screenRect.y2) + offsetY;
        // Must come before the quads are filled, since it writes the same m_glyphPositions and
        // m_textSize that the fill calls take.
        if (hasEventListener(EVENT_TEXT_CLICK | EVENT_TEXT_HOVER)) calculateGlyphRects();
        if (m_drawTextColorRuns.empty())
            m_font->fillTextCoords(m_textCoords, m_drawText, m_textSize, m_textAlign, textRect, m_glyphPositions);
        else
            m_font->fillTextColorCoords(m_textColorCoords, m_drawText, m_drawTextColorRuns, m_textSize, m_textAlign,
                                        textRect, m_glyphPositions);
    }

    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    recorder.scale(m_fontScale);
    recorder.setDrawOrder(m_textDrawOrder);
    // With color runs each buffer brings its own color and m_color is not used for the letters.
    if (m_drawTextColorRuns.empty() || m_textColorCoords.empty())
        recorder.addTexturedCoordsBuffer(m_font->getTexture(), m_textCoords, m_color);
    else
        for (const auto& [color, coords] : m_textColorCoords)
            recorder.addTexturedCoordsBuffer(m_font->getTexture(), coords, color);
    // Draw order and scale stay set on the recorder, so both go back to their defaults before the
    // underline, whose rects are already in screen pixels.
    recorder.setDrawOrder(0);
    recorder.scale(1.0f);
    drawTextUnderline();
}

void UIWidget::drawTextUnderline()
{
    if (m_textUnderline && m_textUnderline->getVertexCount() > 0)
        g_ui.getDrawRecorder().addTexturedCoordsBuffer(nullptr, m_textUnderline, m_color);
}
