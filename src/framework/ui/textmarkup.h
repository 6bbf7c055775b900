#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The two markups that scripts put into widget texts: clickable spans, "[text-event]" span "[/text-event]",
// and the colour pieces of a coloured text, "{" piece "," colour "}". Both are found by linear scans, so a
// chat line of any length costs one pass and no recursion.
namespace textmarkup {

inline constexpr std::string_view kSpanOpen = "[text-event]";
inline constexpr std::string_view kSpanClose = "[/text-event]";
// A span text starting with this byte asks for no underline; the byte is not shown.
inline constexpr char kNoUnderline = '\x01';

// Byte offsets of one span in the scanned text: the opening marker starts at `begin`, the span text is
// [textBegin, textEnd) and the closing marker ends at `end`.
struct SpanMatch
{
    size_t begin;
    size_t textBegin;
    size_t textEnd;
    size_t end;
};

// The first span at or after `from` that closes at the first closing marker after its opening one, with no
// line break inside.
std::optional<SpanMatch> findSpan(std::string_view text, size_t from = 0);

// One colour piece: the braces span [begin, end); the piece text runs to the last comma inside them that
// leaves text on both sides, the colour text follows the spaces after that comma.
struct ColorPieceMatch
{
    size_t begin;
    size_t end;
    std::string_view piece;
    std::string_view color;
};

// The first colour piece at or after `from`; neither of its parts holds a "}".
std::optional<ColorPieceMatch> findColorPiece(std::string_view text, size_t from = 0);

} // namespace textmarkup
