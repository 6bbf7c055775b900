#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// The widget's one text: what is drawn of it, its layout by the font, the auto-resize to it, and its drawing.

void UIWidget::initText()
{
    m_font = g_fonts.getDefaultWidgetFont();
    m_textCoords = std::make_shared<CoordsBuffer>();
}

void UIWidget::setText(const std::string& text, bool dontFireLuaCall)
{
    // Text ends at its first NUL byte.
    std::string newText(text.c_str());
    if (hasProperty(PropTextOnlyUpperCase))
        for (char& c : newText)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (newText == m_text) return;
    m_textEventAreas.clear();
    const std::string oldText = std::exchange(m_text, std::move(newText));
    updateText();
    if (!dontFireLuaCall) onTextChange(m_text, oldText);
}

void UIWidget::updateText()
{
    layoutText();
    repaint();
}

void UIWidget::layoutText()
{
    std::string shown = m_text;
    if (m_textOverflowLength > 0 && m_textOverflowLength < m_text.size()) {
        // A marker longer than the limit shows the marker alone.
        const size_t kept = m_textOverflowLength > m_textOverflowCharacter.size()
                                ? m_textOverflowLength - m_textOverflowCharacter.size()
                                : 0;
        shown = m_text.substr(0, kept) + m_textOverflowCharacter;
    }
    if (hasProperty(PropTextWrap) && m_rect.isValid() && m_font)
        m_drawText = m_font->wrapText(shown, m_rect.width() - m_textOffset.x);
    else
        m_drawText = std::move(shown);
    m_textCachedRect = Rect();
    // Without a font there is nothing to measure, and nothing to size the widget to.
    if (!m_font) return;
    m_font->calculateGlyphsPositions(m_drawText, m_textAlign, m_glyphPositions, &m_textSize);
    if (m_rect.isValid() && !hasProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize)) return;
    resizeToTextBox(scaledTextBox());
}

Size UIWidget::scaledTextBox() const
{
    // A scale above 1 grows the widget with its text; a smaller one never shrinks it below the text.
    const float scale = std::max(1.0f, m_fontScale);
    const Size padded = paddedTextBox(m_textSize);
    return {static_cast<int>(std::trunc(static_cast<float>(padded.width()) * scale)),
            static_cast<int>(std::trunc(static_cast<float>(padded.height()) * scale))};
}

void UIWidget::drawText(const Rect& screenRect)
{
    if (m_drawText.empty() || m_color.a() == 0.0f || !m_font) return;
    if (const AtlasRegion* region = m_font->getAtlasRegion(); region != m_textAtlasRegion) {
        m_textAtlasRegion = region;
        layoutText();
    }
    if (screenRect != m_textCachedRect) {
        m_textCachedRect = screenRect;
        const float scale = m_fontScale;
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
        if (m_eventListeners & (EVENT_TEXT_CLICK | EVENT_TEXT_HOVER)) calculateGlyphRects();
        m_font->fillTextCoords(m_textCoords, m_drawText, m_textSize, m_textAlign, textRect, m_glyphPositions);
    }

    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    recorder.scale(m_fontScale);
    recorder.setDrawOrder(m_textDrawOrder);
    recorder.addTexturedCoordsBuffer(m_font->getTexture(), m_textCoords, m_color);
    recorder.setDrawOrder(0);
    recorder.scale(1.0f);
}

void UIWidget::setFont(const std::string& fontName)
{
    m_font = g_fonts.getFont(fontName);
    updateText();
    onFontChange(fontName);
}

std::string UIWidget::getFont() const
{
    return m_font ? m_font->getName() : std::string();
}

void UIWidget::setFontScale(float scale)
{
    m_fontScale = scale;
    m_textCachedRect = Rect();
    updateText();
}

void UIWidget::setTextAlign(Fw::AlignmentFlag align)
{
    if (align == m_textAlign) return;
    m_textAlign = align;
    updateText();
}

void UIWidget::setTextOffset(const Point& offset)
{
    if (offset == m_textOffset) return;
    m_textOffset = offset;
    updateText();
}

void UIWidget::setTextProperty(uint64_t bits, bool value)
{
    const uint64_t wanted = value ? bits : 0;
    if ((m_properties & bits) == wanted) return;
    setProperty(bits, value);
    updateText();
}

void UIWidget::setTextOverflowLength(uint16_t length)
{
    m_textOverflowLength = length;
    updateText();
}

void UIWidget::setTextOverflowCharacter(const std::string& marker)
{
    m_textOverflowCharacter = marker;
    updateText();
}

void UIWidget::resizeToText()
{
    setRect(Rect(m_rect.topLeft(), scaledTextBox()));
}

std::string UIWidget::getTextByPos(const Point& point) const
{
    for (const auto& area : m_textEventAreas)
        if (area.rect.contains(point)) return area.text;
    return {};
}

void UIWidget::onTextChange(const std::string& text, const std::string& oldText)
{
    callLuaField("onTextChange", text, oldText);
}

void UIWidget::onFontChange(const std::string& font)
{
    callLuaField("onFontChange", font);
}

void UIWidget::setEventListener(uint8_t events)
{
    if ((m_eventListeners & events) != 0) return;
    m_eventListeners |= events;
    // The hit areas of a single text event need the characters' places before the next draw; the draw builds
    // them for any listener.
    if ((events == EVENT_TEXT_CLICK || events == EVENT_TEXT_HOVER) && m_glyphRects.empty()) calculateGlyphRects();
}

void UIWidget::removeEventListener(uint8_t events)
{
    if ((m_eventListeners & events) == 0) return;
    m_eventListeners &= static_cast<uint8_t>(~events);
    // Without a listener the characters' places are not kept up.
    if (events == EVENT_TEXT_CLICK || events == EVENT_TEXT_HOVER) {
        m_glyphRects.clear();
        m_textEventAreas.clear();
        m_textCoords = std::make_shared<CoordsBuffer>();
    }
}
