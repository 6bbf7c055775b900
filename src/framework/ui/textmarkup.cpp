#include "framework/ui/textmarkup.h"

namespace textmarkup {

std::optional<SpanMatch> findSpan(std::string_view text, size_t from)
{
    while (from < text.size()) {
        const size_t open = text.find(kSpanOpen, from);
        if (open == std::string_view::npos) return std::nullopt;
        const size_t textBegin = open + kSpanOpen.size();
        const size_t close = text.find(kSpanClose, textBegin);
        if (close == std::string_view::npos) return std::nullopt;
        const size_t lineBreak = text.find_first_of("\r\n", textBegin);
        if (lineBreak == std::string_view::npos || lineBreak > close)
            return SpanMatch{open, textBegin, close, close + kSpanClose.size()};
        // Every opening marker before the line break fails on it too.
        from = lineBreak + 1;
    }
    return std::nullopt;
}

std::optional<ColorPieceMatch> findColorPiece(std::string_view text, size_t from)
{
    while (from < text.size()) {
        const size_t open = text.find('{', from);
        if (open == std::string_view::npos) return std::nullopt;
        const size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view inside = text.substr(open + 1, close - open - 1);
        // The piece takes as much as it can but must keep one byte for the colour.
        const size_t comma = inside.size() >= 3 ? inside.rfind(',', inside.size() - 2) : std::string_view::npos;
        if (comma != std::string_view::npos && comma > 0) {
            std::string_view color = inside.substr(comma + 1);
            while (color.size() > 1 && color.front() == ' ')
                color.remove_prefix(1);
            return ColorPieceMatch{open, close + 1, inside.substr(0, comma), color};
        }
        // A later "{" before the same "}" leaves even less room for a comma.
        from = close + 1;
    }
    return std::nullopt;
}

} // namespace textmarkup
