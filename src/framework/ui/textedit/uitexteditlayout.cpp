#include "framework/graphics/fonts/glyphclipping.h"
#include "framework/ui/textedit/uitextedit.h"

#include <algorithm>
#include <vector>

// Where each displayed character lands in the scrollable draw area, and the scrolling that keeps the
// cursor in view.

namespace {
bool isPrintable(char c)
{
    return static_cast<uint8_t>(c) >= BitmapFont::kFirstPrintable;
}
} // namespace

void UITextEdit::updateLayout(bool focusCursor, bool suppressAreaEvent)
{
    settleTextLayout();
    layOut(focusCursor, suppressAreaEvent, 0);
}

void UITextEdit::layOut(bool focusCursor, bool suppressAreaEvent, size_t keptLength)
{
    if (!getRect().isValid()) return;
    m_editFlags |= GlyphsChanged;
    const BitmapFontPtr& font = getTextFont();
    if (!font) {
        repaint();
        return;
    }

    const bool listensForTextEvents = hasEventListener(EVENT_TEXT_CLICK | EVENT_TEXT_HOVER);
    if (listensForTextEvents && getTextEvents().empty()) takeTextEvents();
    Size textBox;
    if (keptLength > 0) {
        const size_t placedFrom = placeAppendedGlyphs(keptLength);
        buildLayoutLines(keptLength, placedFrom);
        textBox = appendedTextBox();
    } else {
        textBox = layoutDrawText(m_displayedText);
        buildLayoutLines(0, 0);
    }
    if (m_glyphCoords.size() < m_displayedText.size()) m_glyphCoords.resize(m_displayedText.size());
    m_laidOut = {font.get(), getTextAlign()};

    const Point oldOffset = m_textVirtualOffset;
    const Rect area = getPaddingRect();
    if (area.width() >= textBox.width()) m_textVirtualOffset.x = 0;
    if (area.height() >= textBox.height()) m_textVirtualOffset.y = 0;

    const int32_t cursor = toDisplayPos(m_cursorPos);
    const TextLine& cursorLine = m_layoutLines[lineHolding(m_layoutLines, cursor, m_layoutLines.size() - 1)];
    setEditFlag(CursorInView, followCursor(focusCursor, cursorLine, layoutX(cursorLine, cursor)));

    bool areaChanged = m_textVirtualOffset != oldOffset;
    const Size visibleSize = area.size();
    const Size totalSize(std::max(textBox.width(), area.width()), std::max(textBox.height(), area.height()));
    areaChanged = areaChanged || visibleSize != m_textVirtualSize || totalSize != m_textTotalSize;
    m_textVirtualSize = visibleSize;
    m_textTotalSize = totalSize;

    placeGlyphs(textBox);
    if (listensForTextEvents) placeTextEvents();
    if (areaChanged && !suppressAreaEvent) onTextAreaUpdate(m_textVirtualOffset, m_textVirtualSize, m_textTotalSize);
    repaint();
}

void UITextEdit::buildLayoutLines(size_t keptLength, size_t from)
{
    const BitmapFont& font = *getTextFont();
    const std::vector<Point>& positions = getGlyphPositions();
    const int gap = font.getGlyphSpacing().width();
    const size_t length = m_displayedText.size();
    // The line's width as the font measures it: each glyph's reach, with the gap after it unless a line feed
    // or the end of the text follows.
    int lineWidth = 0;
    const auto cover = [&](TextLine& line, int32_t first) {
        for (auto k = static_cast<size_t>(first); k < static_cast<size_t>(line.end); ++k) {
            const char c = m_displayedText[k];
            if (!isPrintable(c)) continue;
            const Point& at = positions[k];
            const auto glyph = static_cast<uint8_t>(c);
            line.cover(at.x, at.y, at.x + font.getGlyphSize(glyph).width(), at.y + font.getGlyphHeight() - 1);
            const bool gapFollows = k + 1 < length && m_displayedText[k + 1] != '\n';
            lineWidth = std::max(lineWidth, at.x + font.getGlyphAdvance(glyph) + (gapFollows ? gap : 0));
        }
    };
    // The lines before the last kept one are as the last layout left them; so are that line's glyphs before
    // `from` when nothing of it was cut.
    size_t firstChanged = 0;
    if (keptLength > 0) {
        firstChanged = m_layoutLines.size() - 1;
        TextLine& last = m_layoutLines.back();
        const bool cut = keptLength < static_cast<size_t>(last.end);
        // A line without glyphs had its place from the lines before it; its first glyphs give it their own.
        if (!last.hasGlyphs || cut) {
            last = {last.start, last.end};
            m_lastLineWidth = 0;
            from = static_cast<size_t>(last.start);
        }
        extendTextLines(m_layoutLines, m_displayedText, keptLength);
    } else {
        m_layoutLines = splitTextLines(m_displayedText);
        m_widthAboveLastLine = 0;
        m_lastLineWidth = 0;
        from = 0;
    }
    for (size_t k = firstChanged; k < m_layoutLines.size(); ++k) {
        TextLine& line = m_layoutLines[k];
        lineWidth = k == firstChanged ? m_lastLineWidth : 0;
        cover(line, std::max(static_cast<int32_t>(from), line.start));
        if (k + 1 < m_layoutLines.size())
            m_widthAboveLastLine = std::max(m_widthAboveLastLine, lineWidth);
        else
            m_lastLineWidth = lineWidth;
    }
    // A line of control characters only is one line below the one before it.
    placeEmptyLines(m_layoutLines, {font.getGlyphHeight(), font.getGlyphSpacing().height(), 0, false, {}},
                    firstChanged);
}

int UITextEdit::layoutX(const TextLine& line, int32_t displayPos) const
{
    const BitmapFont& font = *getTextFont();
    const std::vector<Point>& positions = getGlyphPositions();
    // Only what the last layout placed has a position.
    const auto placed = static_cast<int32_t>(std::min(m_displayedText.size(), positions.size()));
    if (displayPos < placed && isPrintable(m_displayedText[static_cast<size_t>(displayPos)]))
        return positions[static_cast<size_t>(displayPos)].x;
    // Otherwise the cursor stands right of the nearest glyph before it on its line.
    for (int32_t k = std::min(displayPos, placed) - 1; k >= line.start; --k) {
        const char c = m_displayedText[static_cast<size_t>(k)];
        if (isPrintable(c))
            return positions[static_cast<size_t>(k)].x + font.getGlyphSize(static_cast<uint8_t>(c)).width();
    }
    return line.hasGlyphs ? line.left : 0;
}

bool UITextEdit::followCursor(bool focusCursor, const TextLine& line, int cursorX)
{
    const int glyphHeight = getTextFont()->getGlyphHeight();
    const int viewWidth = getRect().width() - getPaddingLeft() - getPaddingRight();
    const int viewHeight = getRect().height();
    Point& offset = m_textVirtualOffset;
    if (focusCursor && hasEditFlag(AutoScroll)) {
        if (line.top - offset.y < 0)
            offset.y = std::max(line.top, 0);
        else if (const int excess = line.top + glyphHeight - 1 - (offset.y + viewHeight - 1); excess > 0)
            offset.y += excess;
        if (cursorX - offset.x < 0)
            offset.x = std::max(cursorX, 0);
        else if (const int excess = cursorX - (offset.x + viewWidth - 1); excess > 0)
            offset.x += excess;
        return true;
    }
    return offset.x <= cursorX && cursorX <= offset.x + viewWidth - 1 && line.top + glyphHeight - 1 >= offset.y &&
           line.top <= offset.y + viewHeight - 1;
}

void UITextEdit::placeGlyphs(const Size& textBox)
{
    const BitmapFont& font = *getTextFont();
    const std::vector<Point>& positions = getGlyphPositions();
    const Rect area = getPaddingRect();
    // The clipper places each glyph by the alignment inside the padding rect and cuts it to that rect; the
    // scroll offset moves the glyphs before it.
    const GlyphClipper clipper(font, textBox, getTextAlign(), area);
    m_drawArea = area;
    m_drawArea.translate(clipper.shift());
    const auto hide = [this](size_t k) {
        Rect& screen = m_glyphCoords[k].first;
        screen.x2 = screen.x1 - 1;
        screen.y2 = screen.y1 - 1;
    };
    // Every glyph outside the placed ranges is hidden: only those shown before and those that can show now
    // are visited, however long the text.
    for (const auto& [begin, end] : m_placedGlyphs)
        for (size_t k = begin; k < std::min(end, m_glyphCoords.size()); ++k)
            hide(k);
    m_placedGlyphs = glyphsInView(clipper.shift());
    for (const auto& [begin, end] : m_placedGlyphs)
        for (size_t k = begin; k < end; ++k) {
            hide(k);
            auto& [screen, texture] = m_glyphCoords[k];
            const auto c = static_cast<uint8_t>(m_displayedText[k]);
            Rect placed;
            Rect source;
            if (clipper.clip(c, positions[k] - m_textVirtualOffset, placed, source)) {
                screen = placed;
                texture = source;
            }
        }
}

void UITextEdit::takeTextEvents()
{
    const size_t length = getText().size();
    processTextEvents();
    if (getText().size() == length) return;
    keepPositionsInText();
    updateDisplayedText();
}

void UITextEdit::placeTextEvents()
{
    std::vector<Rect> glyphRects;
    glyphRects.reserve(m_displayedText.size());
    for (size_t k = 0; k < m_displayedText.size(); ++k)
        glyphRects.push_back(m_glyphCoords[k].first);
    updateTextEvents(glyphRects);
}
