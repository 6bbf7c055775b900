#include "framework/graphics/fonts/bitmapfont.h"

#include <algorithm>

// Layout runs for every text drawn each frame, on the logic thread and the pool recording threads: the
// scratch lists are per thread and only grow, so steady-state layout allocates nothing.

namespace {
// One entry per line, widths in pixels; the result is the widest line.
int measureLines(std::string_view text, const std::array<int, BitmapFont::kGlyphCount>& advances, int spacing,
                 std::vector<int>& lineWidths)
{
    lineWidths.assign(1, 0);
    int maxWidth = 0;
    int* width = &lineWidths.back();
    const size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        const auto glyph = static_cast<uint8_t>(text[i]);
        if (glyph == BitmapFont::kNewline) {
            lineWidths.push_back(0);
            width = &lineWidths.back();
        } else if (glyph >= BitmapFont::kFirstPrintable) {
            *width += advances[glyph];
            // No gap after a line's last glyph.
            if (i + 1 < length && static_cast<uint8_t>(text[i + 1]) != BitmapFont::kNewline) *width += spacing;
            maxWidth = std::max(maxWidth, *width);
        }
    }
    return maxWidth;
}
} // namespace

void BitmapFont::calculateGlyphsPositions(std::string_view text, Fw::AlignmentFlag align, std::vector<Point>& positions,
                                          Size* textBoxSize) const
{
    if (textBoxSize && text.empty()) {
        *textBoxSize = Size(0, m_glyphHeight + m_yOffset);
        return;
    }
    if (positions.size() < text.size()) positions.resize(text.size());

    const bool alignsRight = (align & Fw::AlignRight) != 0;
    const bool alignsCenter = (align & Fw::AlignHorizontalCenter) != 0;
    const int lineStep = m_glyphHeight + m_glyphSpacing.height();
    const int glyphGap = m_glyphSpacing.width();
    Point* out = positions.data();
    int maxLineWidth = 0;
    int y = 0;

    if (alignsRight || alignsCenter) {
        // Each line starts where its width puts it, so the widths come first.
        thread_local std::vector<int> lineWidths;
        maxLineWidth = measureLines(text, m_glyphsAdvance, glyphGap, lineWidths);
        const auto lineStart = [&](size_t line) {
            return alignsRight ? maxLineWidth - lineWidths[line] : (maxLineWidth - lineWidths[line]) / 2;
        };
        size_t line = 0;
        int x = lineStart(0);
        for (size_t i = 0; i < text.size(); ++i) {
            const auto glyph = static_cast<uint8_t>(text[i]);
            if (glyph == kNewline) {
                y += lineStep;
                x = lineStart(++line);
            } else if (glyph >= kFirstPrintable) {
                out[i] = Point(x, y);
                x += m_glyphsAdvance[glyph] + glyphGap;
            }
        }
    } else {
        // Left-aligned lines start at 0: one pass places the glyphs and measures the lines, whose width is
        // the glyphs' reach without the gap after the last one.
        int x = 0;
        int lineWidth = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto glyph = static_cast<uint8_t>(text[i]);
            if (glyph == kNewline) {
                y += lineStep;
                x = 0;
                lineWidth = 0;
            } else if (glyph >= kFirstPrintable) {
                out[i] = Point(x, y);
                lineWidth = x + m_glyphsAdvance[glyph];
                x = lineWidth + glyphGap;
                maxLineWidth = std::max(
                    maxLineWidth,
                    lineWidth + (i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) != kNewline ? glyphGap : 0));
            }
        }
    }

    if (textBoxSize) *textBoxSize = Size(maxLineWidth, y + m_glyphHeight + m_yOffset);
}

Size BitmapFont::calculateTextRectSize(std::string_view text) const
{
    thread_local std::vector<Point> positions;
    Size size;
    calculateGlyphsPositions(text, Fw::AlignTopLeft, positions, &size);
    return size;
}
