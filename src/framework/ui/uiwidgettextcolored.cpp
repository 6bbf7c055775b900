#include "framework/graphics/coordsbuffer.h"
#include "framework/ui/textmarkup.h"
#include "framework/ui/uiwidget.h"

#include <cctype>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

// A text made of coloured pieces, "{piece, colour}", and plain text between them in the widget's colour:
// chat lines and tooltips that scripts build. Each piece starts a colour run of the text.

namespace {
// Chat lines come from other players: a malformed colour number ("#zz0000") takes the colour of a text in no
// known notation instead of ending the whole line.
Color parsedPieceColor(std::string_view colorText)
{
    try {
        return Color(colorText);
    } catch (const std::exception&) {
        return Color();
    }
}
} // namespace

void UIWidget::setColoredText(const std::string& text, bool dontFireLuaCall)
{
    clearTextDecorations();
    if (m_textCoords) m_textCoords->clear();
    m_baseTextColor = m_color;

    const std::string_view source(text.c_str());
    std::string coloredText;
    m_textColorRuns.reserve(source.size() / 20 + 5);
    const auto addPiece = [&](std::string_view piece, const Color& color) {
        m_textColorRuns.emplace_back(static_cast<int>(coloredText.size()), color);
        appendStrippingTextEvents(coloredText, piece);
    };
    // A chat line names a handful of colours many times over: each is parsed once.
    std::vector<std::pair<std::string_view, Color>> parsedColors;
    const auto colorOf = [&](std::string_view colorText) {
        for (const auto& [known, color] : parsedColors)
            if (known == colorText) return color;
        return parsedColors.emplace_back(colorText, parsedPieceColor(colorText)).second;
    };
    size_t from = 0;
    while (const auto match = textmarkup::findColorPiece(source, from)) {
        if (match->begin > from) addPiece(source.substr(from, match->begin - from), m_baseTextColor);
        addPiece(match->piece, colorOf(match->color));
        from = match->end;
    }
    if (from < source.size()) addPiece(source.substr(from), m_baseTextColor);

    if (hasProperty(PropTextOnlyUpperCase))
        for (char& c : coloredText)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string oldText = std::exchange(m_text, std::move(coloredText));
    updateText();
    if (!dontFireLuaCall) onTextChange(m_text, oldText);
}
