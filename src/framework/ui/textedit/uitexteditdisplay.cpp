#include "framework/ui/textedit/textindexmaps.h"
#include "framework/ui/textedit/uitextedit.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {
bool isWordByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 128;
}
bool isSpaceByte(unsigned char c)
{
    return std::isspace(c) != 0;
}
// 0 whitespace, 1 word, 2 anything else: a double click selects a run of one class.
int byteClass(unsigned char c)
{
    return isSpaceByte(c) ? 0 : isWordByte(c) ? 1 : 2;
}
} // namespace

void UITextEdit::updateDisplayedText()
{
    const std::string& text = getText();
    m_displayedText = isTextHidden() ? std::string(text.size(), '*') : text;
    auto maps = buildTextIndexMaps(text, m_displayedText);
    m_textToDisplay = std::move(maps.textToDisplay);
    m_displayToText = std::move(maps.displayToText);
}

void UITextEdit::updateLayout(bool /*focusCursor*/)
{
    m_editFlags |= GlyphsChanged;
    repaint();
}

void UITextEdit::moveCursorVertically(bool /*up*/)
{
    blinkCursor();
}

int32_t UITextEdit::getTextPos(const Point& /*point*/) const
{
    return -1;
}

int32_t UITextEdit::lineStartPos() const
{
    const auto last = static_cast<int32_t>(m_textToDisplay.size()) - 1;
    const int32_t display = m_textToDisplay[static_cast<size_t>(std::clamp(m_cursorPos, 0, last))];
    const size_t feed =
        display == 0 ? std::string::npos : m_displayedText.rfind('\n', static_cast<size_t>(display - 1));
    const size_t start = feed == std::string::npos ? 0 : feed + 1;
    return std::min(m_displayToText[start], textLength());
}

int32_t UITextEdit::lineEndPos() const
{
    const auto last = static_cast<int32_t>(m_textToDisplay.size()) - 1;
    const int32_t display = m_textToDisplay[static_cast<size_t>(std::clamp(m_cursorPos, 0, last))];
    size_t end = m_displayedText.find('\n', static_cast<size_t>(display));
    if (end == std::string::npos) end = m_displayedText.size();
    int32_t pos = 0;
    for (size_t i = 0; i < m_textToDisplay.size(); ++i)
        if (m_textToDisplay[i] <= static_cast<int32_t>(end)) pos = static_cast<int32_t>(i);
    return std::min(pos, textLength());
}

void UITextEdit::selectRunAt(int32_t pos, bool extend)
{
    const std::string& text = getText();
    const auto a = static_cast<size_t>(std::clamp(pos, 0, textLength() - 1));
    const int runClass = byteClass(static_cast<unsigned char>(text[a]));
    size_t start = a;
    while (start > 0 && byteClass(static_cast<unsigned char>(text[start - 1])) == runClass)
        --start;
    size_t end = a + 1;
    while (end < text.size() && byteClass(static_cast<unsigned char>(text[end])) == runClass)
        ++end;
    const auto d = static_cast<int32_t>(start);
    const auto i = static_cast<int32_t>(end);
    if (extend) {
        const int32_t e = hasSelection() ? m_selectionReference : m_cursorPos;
        const int32_t n = static_cast<int32_t>(a) < e ? d : i;
        setSelection(e, n);
        setCursorPos(n, false);
    } else {
        setSelection(d, i);
        setCursorPos(i, false);
        m_selectionReference = d;
    }
}
