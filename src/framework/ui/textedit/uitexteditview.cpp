#include "framework/ui/textedit/uitextedit.h"

#include <algorithm>
#include <climits>

// Which displayed characters can show in the padding rect at the current scroll offset: those of the lines
// that reach into it, and in each of them those whose place reaches into it, found by bisection. Layout
// then costs what the view shows, not what the text holds.

namespace {
bool isPrintable(char c)
{
    return static_cast<uint8_t>(c) >= BitmapFont::kFirstPrintable;
}

long floorDiv(long a, long b)
{
    const long q = a / b;
    return q * b > a ? q - 1 : q;
}

// How far any glyph of the font reaches from its place, and whether the places along a line never go back.
struct GlyphReach
{
    int minLeft = INT_MAX;
    int maxRight = INT_MIN;
    int minTop = INT_MAX;
    int maxBottom = INT_MIN;
    bool advancesForward = true;
};

GlyphReach reachOf(const BitmapFont& font)
{
    GlyphReach reach;
    const int gap = font.getGlyphSpacing().width();
    for (int c = BitmapFont::kFirstPrintable; c < BitmapFont::kGlyphCount; ++c) {
        const auto glyph = static_cast<uint8_t>(c);
        const Point& offset = font.getGlyphOffset(glyph);
        const Size& size = font.getGlyphSize(glyph);
        reach.minLeft = std::min(reach.minLeft, offset.x);
        reach.maxRight = std::max(reach.maxRight, offset.x + size.width() - 1);
        reach.minTop = std::min(reach.minTop, offset.y);
        reach.maxBottom = std::max(reach.maxBottom, offset.y + size.height() - 1);
        if (font.getGlyphAdvance(glyph) + gap < 0) reach.advancesForward = false;
    }
    return reach;
}
} // namespace

std::vector<std::pair<size_t, size_t>> UITextEdit::glyphsInView(const Point& alignShift) const
{
    const BitmapFont& font = *getTextFont();
    const std::vector<Point>& positions = getGlyphPositions();
    const GlyphReach reach = reachOf(font);
    const Rect area = getPaddingRect();
    // A glyph placed at p shows when p - offset + shift + its own reach meets [0, area size - 1].
    const long lowX = static_cast<long>(m_textVirtualOffset.x) - alignShift.x - reach.maxRight;
    const long highX = static_cast<long>(m_textVirtualOffset.x) - alignShift.x + area.width() - 1 - reach.minLeft;
    const long lowY = static_cast<long>(m_textVirtualOffset.y) - alignShift.y - reach.maxBottom;
    const long highY = static_cast<long>(m_textVirtualOffset.y) - alignShift.y + area.height() - 1 - reach.minTop;

    // The font puts line k at k line steps from the top.
    const long step = font.getGlyphHeight() + font.getGlyphSpacing().height();
    const auto lastLine = static_cast<long>(m_layoutLines.size()) - 1;
    long firstShown = 0;
    long lastShown = lastLine;
    if (step > 0) {
        firstShown = std::max(0L, -floorDiv(-lowY, step));
        lastShown = std::min(lastLine, floorDiv(highY, step));
    }

    std::vector<std::pair<size_t, size_t>> ranges;
    for (long k = firstShown; k <= lastShown; ++k) {
        const TextLine& line = m_layoutLines[static_cast<size_t>(k)];
        auto begin = static_cast<size_t>(line.start);
        auto end = static_cast<size_t>(line.end);
        if (reach.advancesForward) {
            // The place of the next glyph at or after k on the line: never decreasing along it.
            const auto placeFrom = [&](size_t i) {
                for (; i < static_cast<size_t>(line.end); ++i)
                    if (isPrintable(m_displayedText[i])) return static_cast<long>(positions[i].x);
                return LONG_MAX;
            };
            const auto firstWhere = [&](size_t from, auto&& beyond) {
                size_t lo = from;
                size_t hi = static_cast<size_t>(line.end);
                while (lo < hi) {
                    const size_t mid = lo + (hi - lo) / 2;
                    if (beyond(placeFrom(mid)))
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                return lo;
            };
            begin = firstWhere(begin, [&](long x) { return x >= lowX; });
            end = firstWhere(begin, [&](long x) { return x > highX; });
        }
        if (begin < end) ranges.emplace_back(begin, end);
    }
    return ranges;
}
