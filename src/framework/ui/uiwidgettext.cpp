#include "framework/luaengine/luacallfield.h"
#include "framework/ui/uiwidget.h"

#include <cctype>

// The widget's text layout fills in the laid-out text, its areas and the text auto-resize; what stands here is
// the text itself and its events.

void UIWidget::setText(const std::string& text, bool dontFireLuaCall)
{
    std::string newText = text;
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
    repaint();
}

void UIWidget::setFontScale(float scale)
{
    m_fontScale = scale;
    m_textCachedRect = Rect();
    updateText();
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

void UIWidget::setTextAlign(Fw::AlignmentFlag align)
{
    m_textAlign = align;
    updateText();
}

void UIWidget::setEventListener(uint8_t events)
{
    if ((m_eventListeners & events) != 0) return;
    m_eventListeners |= events;
}
