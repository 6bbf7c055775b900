#include "framework/ui/textedit/textindexmaps.h"
#include "framework/ui/textedit/uitextedit.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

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

UITextEdit::DisplayShape UITextEdit::displayShape() const
{
    if (!isTextWrap() || !getRect().isValid() || !getTextFont()) return {};
    return {true, wrapWidth(), getWordBreak()};
}

void UITextEdit::makeDisplayedText(const DisplayShape& shape)
{
    const std::string& text = getText();
    std::string masked;
    if (isTextHidden()) masked.assign(text.size(), '*');
    const std::string& shown = isTextHidden() ? masked : text;
    const bool wraps = shape.wraps && getTextFont();
    if (wraps)
        m_displayedText = wrapToWidth(shown, shape.width, shape.wrapWith);
    else
        m_displayedText = shown;
    m_wrappedWidth = wraps ? shape.width : -1;
    if (wraps) m_wrappedWith = shape.wrapWith;
    m_laidOut = {};
    if (!wraps || m_displayedText == shown) {
        // Every position is its own, which the conversions take empty maps for: a script appending to a text
        // of megabytes would otherwise walk and hold two maps of the whole text on every append.
        m_textToDisplay = std::vector<int32_t>();
        m_displayToText = std::vector<int32_t>();
    } else {
        // The mask keeps every byte in its place, so the maps are taken from the masked text: compared with
        // the text itself, a masked space would look like one that the wrapping dropped.
        auto maps = buildTextIndexMaps(shown, m_displayedText);
        m_textToDisplay = std::move(maps.textToDisplay);
        m_displayToText = std::move(maps.displayToText);
    }
    updateDrawnColorRuns();
}

void UITextEdit::updateDrawnColorRuns()
{
    TextColorRuns drawn;
    for (const auto& [start, color] : getTextColorRuns()) {
        const int32_t displayed = toDisplayPos(start);
        // Runs that the mask or the wrapping brought together: the later colour holds.
        if (!drawn.empty() && drawn.back().first == displayed)
            drawn.back().second = color;
        else
            drawn.emplace_back(displayed, color);
    }
    setDrawTextColorRuns(std::move(drawn));
}

void UITextEdit::wrapText()
{
    if (!getTextFont() || !getRect().isValid()) return;
    setText(wrapToWidth(getText()));
}

std::string UITextEdit::wrapToWidth(std::string_view text, int width, const TextWrapOptions& options) const
{
    return getTextFont()->wrapText(text, width, options);
}

int32_t UITextEdit::toDisplayPos(int32_t textPos) const
{
    const auto displayed = static_cast<int32_t>(m_displayedText.size());
    if (m_textToDisplay.empty()) return std::clamp(textPos, 0, displayed);
    const int32_t last = static_cast<int32_t>(m_textToDisplay.size()) - 1;
    return std::clamp(m_textToDisplay[static_cast<size_t>(std::clamp(textPos, 0, last))], 0, displayed);
}

int32_t UITextEdit::toTextPos(int32_t displayPos) const
{
    if (m_displayToText.empty()) return std::clamp(displayPos, 0, textLength());
    const int32_t last = static_cast<int32_t>(m_displayToText.size()) - 1;
    return std::clamp(m_displayToText[static_cast<size_t>(std::clamp(displayPos, 0, last))], 0, textLength());
}

int32_t UITextEdit::lastTextPosWithin(int32_t displayPos) const
{
    if (m_textToDisplay.empty()) return std::clamp(displayPos, 0, textLength());
    // The map never decreases: the wanted position is the one before the first that lies beyond.
    const auto beyond = std::upper_bound(m_textToDisplay.begin(), m_textToDisplay.end(), displayPos);
    const auto pos = static_cast<int32_t>(beyond - m_textToDisplay.begin()) - 1;
    return std::clamp(pos, 0, textLength());
}

int32_t UITextEdit::lineStartPos() const
{
    const int32_t display = toDisplayPos(m_cursorPos);
    const size_t feed =
        display == 0 ? std::string::npos : m_displayedText.rfind('\n', static_cast<size_t>(display - 1));
    return toTextPos(feed == std::string::npos ? 0 : static_cast<int32_t>(feed) + 1);
}

int32_t UITextEdit::lineEndPos() const
{
    const int32_t display = toDisplayPos(m_cursorPos);
    const size_t feed = m_displayedText.find('\n', static_cast<size_t>(display));
    return lastTextPosWithin(feed == std::string::npos ? static_cast<int32_t>(m_displayedText.size())
                                                       : static_cast<int32_t>(feed));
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
