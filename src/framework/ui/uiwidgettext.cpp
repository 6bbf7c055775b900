#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// The widget's one text: what is shown of it, its layout by the font and the auto-resize to it.

void UIWidget::initText()
{
    m_font = g_fonts.getDefaultWidgetFont();
    m_baseTextColor = m_color;
}

namespace {
// Upper-cases the text from `from` on; whether that changed any byte.
bool upperCase(std::string& text, size_t from = 0)
{
    bool changed = false;
    for (size_t i = from; i < text.size(); ++i) {
        const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        changed = changed || upper != text[i];
        text[i] = upper;
    }
    return changed;
}
} // namespace

void UIWidget::setText(const std::string& text, bool dontFireLuaCall)
{
    // Text ends at its first NUL byte.
    std::string newText(text.c_str());
    if (hasProperty(PropTextOnlyUpperCase)) upperCase(newText);
    if (newText == m_text && m_textColorRuns.empty()) return;
    clearTextDecorations();
    const std::string oldText = std::exchange(m_text, std::move(newText));
    textChanged(oldText, dontFireLuaCall);
}

void UIWidget::appendToText(std::string_view added)
{
    const size_t at = m_text.size();
    m_text.append(added);
    if (hasProperty(PropTextOnlyUpperCase)) upperCase(m_text, at);
    clearTextDecorations();
}

void UIWidget::replaceText(size_t at, size_t removed, std::string_view inserted)
{
    if (removed == 0 && inserted.empty() && m_textColorRuns.empty() && !hasProperty(PropTextOnlyUpperCase)) return;
    // Asked first: the lookup of a script's handler may run script code, which may change the text.
    std::string oldText;
    if (listensForTextChange()) oldText = m_text;
    at = std::min(at, m_text.size());
    removed = std::min(removed, m_text.size() - at);
    // Text ends at its first NUL byte: an inserted one ends it there.
    if (const size_t end = inserted.find('\0'); end != std::string_view::npos) {
        inserted = inserted.substr(0, end);
        removed = m_text.size() - at;
    }
    m_text.replace(at, removed, inserted);
    bool changed = removed > 0 || !inserted.empty();
    // As setText does, the whole text: the property may have been turned on after the text was set.
    if (hasProperty(PropTextOnlyUpperCase)) changed = upperCase(m_text) || changed;
    if (!changed && m_textColorRuns.empty()) return;
    clearTextDecorations();
    textChanged(oldText, false);
}

void UIWidget::textChanged(std::string_view oldText, bool dontFireLuaCall)
{
    if (m_htmlNode && !isTextEdit()) {
        // A document lays its text out in its own deferred pass.
        applyWhiteSpace();
        scheduleHtmlUpdate(PropHtmlSizeUpdatePending);
        refreshAncestorAutoSize(true);
    } else {
        updateText();
    }
    if (!dontFireLuaCall) onTextChange(m_text, oldText);
}

void UIWidget::clearTextDecorations()
{
    m_textColorRuns.clear();
    m_drawTextColorRuns.clear();
    m_textColorCoords.clear();
    m_textEvents.clear();
    m_textEventAreas.clear();
}

void UIWidget::updateText()
{
    layoutText();
    repaint();
}

std::string UIWidget::overflowCutText() const
{
    if (m_textOverflowLength == 0 || m_textOverflowLength >= m_text.size()) return m_text;
    // A marker longer than the limit shows the marker alone.
    size_t kept = m_textOverflowLength > m_textOverflowCharacter.size()
                      ? m_textOverflowLength - m_textOverflowCharacter.size()
                      : 0;
    // Never half a UTF-8 character: back off over its continuation bytes.
    while (kept > 0 && (static_cast<unsigned char>(m_text[kept]) & 0xC0) == 0x80)
        --kept;
    return m_text.substr(0, kept) + m_textOverflowCharacter;
}

void UIWidget::layoutText()
{
    if (hasEventListener(EVENT_TEXT_CLICK | EVENT_TEXT_HOVER) && m_textEvents.empty()) processTextEvents();
    std::string shown = overflowCutText();
    m_drawTextColorRuns = m_textColorRuns;
    if (hasProperty(PropTextWrap) && m_rect.isValid() && m_font)
        m_drawText = m_font->wrapText(shown, m_rect.width() - m_textOffset.x, getWordBreak(),
                                      m_drawTextColorRuns.empty() ? nullptr : &m_drawTextColorRuns);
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

void UIWidget::recolorTextRuns(const Color& color)
{
    const Color oldBase = std::exchange(m_baseTextColor, color);
    bool recolored = false;
    for (TextColorRuns* runs : {&m_textColorRuns, &m_drawTextColorRuns})
        for (auto& run : *runs)
            if (run.second == oldBase) {
                run.second = color;
                recolored = true;
            }
    // The quads of each colour are rebuilt at the next draw.
    if (recolored) m_textCachedRect = Rect();
}

void UIWidget::onTextChange(const std::string& text, std::string_view oldText)
{
    callLuaField("onTextChange", text, oldText);
}

void UIWidget::onFontChange(const std::string& font)
{
    callLuaField("onFontChange", font);
}
