#include "framework/ui/textedit/textindexmaps.h"
#include "framework/ui/textedit/uitextedit.h"

#include <algorithm>

// Text typed, pasted or appended at the end of the text costs what it adds: the text is not copied, the
// displayed text and its maps grow by the new part (a wrapped text wraps its last paragraph again), and the
// layout places the new glyphs after the old ones, which keep their places. A script that listens for the
// change gets the old text as it was; nothing is copied for it otherwise.

namespace {
bool sameWrapping(const TextWrapOptions& a, const TextWrapOptions& b)
{
    return a.wordBreak == b.wordBreak && a.overflowWrap == b.overflowWrap && a.hyphens == b.hyphens &&
           a.allowNoBreakSpace == b.allowNoBreakSpace && a.allowSoftHyphen == b.allowSoftHyphen &&
           a.allowZeroWidthSpace == b.allowZeroWidthSpace && a.allowWordJoiner == b.allowWordJoiner &&
           a.keepCjkWhole == b.keepCjkWhole;
}

bool isPrintable(char c)
{
    return static_cast<uint8_t>(c) >= BitmapFont::kFirstPrintable;
}
} // namespace

bool UITextEdit::appendsInPlace(std::string_view added) const
{
    const BitmapFontPtr& font = getTextFont();
    if (m_layoutDue || m_cursorPos < textLength() || added.find('\0') != std::string_view::npos) return false;
    // The drawn text and its glyph places are those of the displayed text, laid out as they would be now.
    if (!font || !getRect().isValid() || m_laidOut.font != font.get() || m_laidOut.align != getTextAlign() ||
        getDrawText().size() != m_displayedText.size())
        return false;
    if ((getTextAlign() & (Fw::AlignRight | Fw::AlignHorizontalCenter)) != 0) return false;
    if (hasProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize)) return false;
    if (!getTextColorRuns().empty() || !getTextEvents().empty() ||
        hasEventListener(EVENT_TEXT_CLICK | EVENT_TEXT_HOVER))
        return false;
    if (!isTextWrap()) return true;
    return !isTextHidden() && m_wrappedWidth == wrapWidth() && sameWrapping(m_wrappedWith, getWordBreak());
}

void UITextEdit::appendAtEnd(std::string_view added)
{
    const size_t oldLength = getText().size();
    appendToText(added);
    // updateText, for the part that was added.
    if (isSelectable()) {
        m_selectionStart = 0;
        m_selectionEnd = 0;
    }
    keepPositionsInText();
    blinkCursor();
    if (const std::optional<size_t> kept = extendDisplayedText(oldLength)) {
        layOut(true, false, *kept);
    } else {
        updateDisplayedText();
        updateLayout(true);
    }
    onTextChange(getText(), std::string_view(getText()).substr(0, oldLength));
}

std::optional<size_t> UITextEdit::extendDisplayedText(size_t oldLength)
{
    const std::string& text = getText();
    const std::string_view added = std::string_view(text).substr(oldLength);
    const size_t oldDisplayed = m_displayedText.size();
    if (!isTextWrap()) {
        // Every position is its own: the maps stay empty.
        if (isTextHidden())
            m_displayedText.append(added.size(), '*');
        else
            m_displayedText.append(added);
        return oldDisplayed;
    }

    // Wrapping starts afresh after each line feed of the text: only its last paragraph can wrap otherwise.
    const size_t feed = oldLength == 0 ? std::string::npos : text.rfind('\n', oldLength - 1);
    const size_t paragraph = feed == std::string::npos ? 0 : feed + 1;
    const std::string oldTail = wrapToWidth(std::string_view(text).substr(paragraph, oldLength - paragraph));
    const std::string newTail = wrapToWidth(std::string_view(text).substr(paragraph));
    if (!std::string_view(m_displayedText).ends_with(oldTail)) return std::nullopt;
    // A word that the new part pushes onto a new line changes the last line: wrapping breaks a line only at a
    // place on the line it is filling.
    const size_t tailStart = oldDisplayed - oldTail.size();
    const auto differs = std::mismatch(oldTail.begin(), oldTail.end(), newTail.begin(), newTail.end());
    const size_t kept = tailStart + static_cast<size_t>(differs.first - oldTail.begin());
    if (kept < static_cast<size_t>(m_layoutLines.back().start)) return std::nullopt;
    m_displayedText.resize(kept);
    m_displayedText.append(newTail, kept - tailStart);

    const bool identical = std::string_view(newTail) == std::string_view(text).substr(paragraph);
    if (m_textToDisplay.empty() && identical) return kept;
    TextIndexMaps maps{std::move(m_textToDisplay), std::move(m_displayToText)};
    if (maps.textToDisplay.empty())
        maps = buildTextIndexMaps(text, m_displayedText);
    else
        extendTextIndexMaps(maps, text, m_displayedText, kept);
    m_textToDisplay = std::move(maps.textToDisplay);
    m_displayToText = std::move(maps.displayToText);
    return kept;
}

size_t UITextEdit::placeAppendedGlyphs(size_t keptLength)
{
    const BitmapFont& font = *getTextFont();
    // Named, not bound as a structured binding: the lambda below captures them, which not every compiler takes.
    const DrawTextLayout layout = drawTextLayout();
    std::string& drawText = layout.text;
    std::vector<Point>& positions = layout.positions;
    drawText.resize(keptLength);
    drawText.append(m_displayedText, keptLength);
    if (positions.size() < drawText.size()) positions.resize(drawText.size());

    // The font places the rest from the last glyph of the kept last line on, or from that line's start when
    // it has none, as it would in one pass over the whole text: left-aligned lines only depend on what came
    // before them on the line.
    const int lineStep = font.getGlyphHeight() + font.getGlyphSpacing().height();
    size_t from = keptLength;
    while (from > 0 && drawText[from - 1] != '\n' && !isPrintable(drawText[from - 1]))
        --from;
    Point origin(0, static_cast<int>(m_layoutLines.size() - 1) * lineStep);
    if (from > 0 && drawText[from - 1] != '\n') origin.x = positions[--from].x;

    thread_local std::vector<Point> placed;
    const auto place = [&](std::string_view part, size_t at, const Point& shift) {
        font.calculateGlyphsPositions(part, Fw::AlignTopLeft, placed, nullptr);
        for (size_t i = 0; i < part.size(); ++i)
            if (isPrintable(part[i])) positions[at + i] = placed[i] + shift;
    };
    const std::string_view rest = std::string_view(drawText).substr(from);
    const size_t feed = rest.find('\n');
    place(rest.substr(0, feed), from, origin);
    if (feed != std::string_view::npos) place(rest.substr(feed + 1), from + feed + 1, Point(0, origin.y + lineStep));
    return from;
}

Size UITextEdit::appendedTextBox()
{
    const BitmapFont& font = *getTextFont();
    const int lineStep = font.getGlyphHeight() + font.getGlyphSpacing().height();
    Size& box = drawTextLayout().box;
    box = Size(std::max(m_widthAboveLastLine, m_lastLineWidth),
               static_cast<int>(m_layoutLines.size() - 1) * lineStep + font.getGlyphHeight() + font.getYOffset());
    return box;
}
