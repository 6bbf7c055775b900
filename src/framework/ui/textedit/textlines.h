#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One line of a displayed text, which is cut at every line feed: the characters from `start` to `end`, the
// index of the line feed that ends it (the text's length for the last line). The edges are in whatever
// coordinates the line was measured in; kUnset until a glyph or a placement rule gives them.
struct TextLine
{
    static constexpr int kUnset = INT32_MIN;

    int32_t start = 0;
    int32_t end = 0;
    int top = kUnset;
    int bottom = kUnset;
    int left = kUnset;
    int right = kUnset;
    bool hasGlyphs = false;

    bool holds(int32_t pos) const { return start <= pos && pos <= end; }
    // Widens the edges to take in the rectangle (x1, y1) to (x2, y2). Inline: layout runs it for every
    // glyph of the text on each keystroke.
    void cover(int x1, int y1, int x2, int y2)
    {
        if (!hasGlyphs) {
            *this = {start, end, y1, y2, x1, x2, true};
            return;
        }
        top = std::min(top, y1);
        bottom = std::max(bottom, y2);
        left = std::min(left, x1);
        right = std::max(right, x2);
    }
};

// At least one line, also for an empty text.
std::vector<TextLine> splitTextLines(std::string_view displayed);
// The lines of a text that grew at its end to `displayed`, from those of its first `from` bytes: the last of
// them now ends where the next line feed is, and the lines after it are added.
void extendTextLines(std::vector<TextLine>& lines, std::string_view displayed, size_t from);

// The first line that holds the position; `fallback` when none does.
size_t lineHolding(const std::vector<TextLine>& lines, int32_t pos, size_t fallback);

// Lines without glyphs take the place that the lines around them leave: a later one sits `spacing` below the
// line before it and is `height` tall. A first one sits just above the first line with glyphs when
// `firstAboveGlyphs`, and otherwise (or when no line has glyphs) at `firstTop`.
struct EmptyLinePlacement
{
    int height = 0;
    int spacing = 0;
    int firstTop = 0;
    bool firstAboveGlyphs = true;
    // When set, a previous line whose bottom lies above the screen (below 1) counts as the row of its index
    // counted from this top, so that lines scrolled out of view still stack.
    std::optional<int> rowBase;
};
// Lines before `from` keep their places: the lines from there on are the ones that changed.
void placeEmptyLines(std::vector<TextLine>& lines, const EmptyLinePlacement& placement, size_t from = 0);
