/*
 * Splits displayed text into lines at its line feeds, finds the line of a position, and gives a
 * vertical place to lines without glyphs. Both splitting and placing can resume partway, so
 * appended text need not be processed from the start.
 */
#include "framework/ui/textedit/textlines.h"

#include <algorithm>

std::vector<TextLine> splitTextLines(std::string_view displayed)
{
    // One line exists from the start, since extendTextLines closes lines.back(); an empty text
    // therefore has one line.
    std::vector<TextLine> lines(1);
    extendTextLines(lines, displayed, 0);
    return lines;
}

void extendTextLines(std::vector<TextLine>& lines, std::string_view displayed, size_t from)
{
    for (size_t i = from; i < displayed.size(); ++i) {
        if (displayed[i] != '\n') continue;
        lines.back().end = static_cast<int32_t>(i);
        // In "ab\ncd" the first line ends at 2, on the line feed, and the next begins at 3.
        lines.push_back({static_cast<int32_t>(i) + 1, 0});
    }
    lines.back().end = static_cast<int32_t>(displayed.size());
}

size_t lineHolding(const std::vector<TextLine>& lines, int32_t pos, size_t fallback)
{
    // Lines are in order and do not overlap.
    const auto it =
        std::lower_bound(lines.begin(), lines.end(), pos, [](const TextLine& line, int32_t p) { return line.end < p; });
    return it != lines.end() && it->holds(pos) ? static_cast<size_t>(it - lines.begin()) : fallback;
}

void placeEmptyLines(std::vector<TextLine>& lines, const EmptyLinePlacement& placement, size_t from)
{
    const int h = placement.height;
    const int g = placement.spacing;
    TextLine& first = lines.front();
    if (from == 0 && !first.hasGlyphs) {
        const auto withGlyphs =
            std::find_if(lines.begin() + 1, lines.end(), [](const TextLine& line) { return line.hasGlyphs; });
        if (placement.firstAboveGlyphs && withGlyphs != lines.end()) {
            first.bottom = withGlyphs->top - g;
            first.top = first.bottom - h;
        } else {
            first.top = placement.firstTop;
            first.bottom = first.top + h;
        }
    }
    // Goes downwards, because each empty line hangs below the bottom of the one before it.
    for (size_t k = std::max<size_t>(from, 1); k < lines.size(); ++k) {
        TextLine& line = lines[k];
        if (line.hasGlyphs) continue;
        int previousBottom = lines[k - 1].bottom;
        // With height 10, spacing 2 and row base 4, k = 3 gives 2 * 12 + 4 = 28, so the line spans
        // 30 to 40.
        if (placement.rowBase && previousBottom < 1)
            previousBottom = static_cast<int>(k - 1) * (h + g) + *placement.rowBase;
        line.top = previousBottom + g;
        line.bottom = line.top + h;
    }
}
