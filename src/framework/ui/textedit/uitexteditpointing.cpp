#include "framework/ui/textedit/uitextedit.h"

#include <algorithm>
#include <cstdlib>

// From a screen point to a text position, and the cursor's moves between lines.

namespace {
// The line a height falls on: the first that spans it, the nearer of two when it falls between them (the
// upper on a tie), the last one otherwise.
size_t lineAtHeight(const std::vector<TextLine>& lines, int y)
{
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].top <= y && y <= lines[k].bottom) return k;
        if (k + 1 < lines.size() && lines[k].bottom < y && y < lines[k + 1].top)
            return y - lines[k].bottom <= lines[k + 1].top - y ? k : k + 1;
    }
    return lines.size() - 1;
}
} // namespace

int32_t UITextEdit::getTextPos(const Point& point)
{
    settleTextLayout();
    if (m_displayedText.empty() || !getTextFont()) return 0;
    const std::vector<TextLine> lines = hitTestLines();
    if (point.y < lines.front().top) return 0;
    if (point.y > lines.back().bottom) return textLength();

    const size_t index = lineAtHeight(lines, point.y);
    const TextLine& line = lines[index];
    if (!line.hasGlyphs || point.x <= line.left) return toTextPos(line.start);
    if (point.x >= line.right) {
        const bool endsText = index + 1 == lines.size() && line.end == static_cast<int32_t>(m_displayedText.size());
        return endsText ? textLength() : lastTextPosWithin(line.end);
    }
    // Anywhere on a glyph but its last pixel column puts the cursor before that glyph.
    int32_t hit = -1;
    for (int32_t k = line.start; k < line.end; ++k) {
        if (!isValidGlyph(static_cast<size_t>(k))) continue;
        hit = k;
        if (m_glyphCoords[static_cast<size_t>(k)].first.x2 > point.x) break;
    }
    return toTextPos(hit);
}

void UITextEdit::moveCursorVertically(bool up)
{
    settleTextLayout();
    // The cursor shows at once after the move, as after any other.
    blinkCursor();
    if (!getTextFont()) return;
    const auto n = static_cast<int32_t>(laidOutCount());
    const int32_t cursor = std::clamp(toDisplayPos(m_cursorPos), 0, n);
    if (m_cursorColumn == -1) {
        if (isValidGlyph(static_cast<size_t>(cursor)))
            m_cursorColumn = m_glyphCoords[static_cast<size_t>(cursor)].first.x1;
        else if (cursor > 0 && isValidGlyph(static_cast<size_t>(cursor - 1)))
            m_cursorColumn = m_glyphCoords[static_cast<size_t>(cursor - 1)].first.x2;
        else
            m_cursorColumn = getRect().x1 + getPaddingLeft();
    }

    const std::vector<TextLine> lines = splitTextLines(m_displayedText);
    const auto current = static_cast<int64_t>(lineHolding(lines, cursor, 0));
    const int64_t target = up ? current - 1 : current + 1;
    if (target < 0) return setCursorPos(0, true, true);
    if (target >= static_cast<int64_t>(lines.size())) return setCursorPos(textLength(), true, true);

    // Candidate m stands for the position m characters into the line: its left edge, then the right edge
    // of each of its glyphs.
    const TextLine& line = lines[static_cast<size_t>(target)];
    std::vector<int> candidates{m_drawArea.x1};
    for (auto k = static_cast<size_t>(line.start); k < static_cast<size_t>(line.end); ++k) {
        if (!isValidGlyph(k)) continue;
        const Rect& glyph = m_glyphCoords[k].first;
        candidates.front() = candidates.size() == 1 ? glyph.x1 : std::min(candidates.front(), glyph.x1);
        candidates.push_back(glyph.x2);
    }

    const auto count = static_cast<int32_t>(candidates.size());
    int32_t chosen = std::max(count - 2, 0);
    if (m_cursorColumn < candidates.back()) {
        int32_t kept = 0;
        for (int32_t m = 0; m < count; ++m) {
            if (std::abs(candidates[m] - m_cursorColumn) < std::abs(candidates[kept] - m_cursorColumn)) kept = m;
            if (candidates[m] > m_cursorColumn) break;
        }
        if (kept != count - 1) chosen = kept;
    }
    setCursorPos(toTextPos(std::clamp(line.start + chosen, 0, n)), true, true);
}
