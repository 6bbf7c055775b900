#include "framework/ui/textmarkup.h"
#include "framework/ui/uiwidget.h"

#include <cctype>

// A text made of coloured pieces, "{piece, colour}", and plain text between them in the widget's colour:
// chat lines and tooltips that scripts build. Each piece starts a colour run of the text.

void UIWidget::setColoredText(const std::string& text, bool dontFireLuaCall)
{
    clearTextDecorations();
    m_textCoords->clear();
    m_baseTextColor = m_color;

    const std::string_view source(text.c_str());
    std::string coloredText;
    m_textColorRuns.reserve(source.size() / 20 + 5);
    const auto addPiece = [&](std::string_view piece, const Color& color) {
        m_textColorRuns.emplace_back(static_cast<int>(coloredText.size()), color);
        coloredText += stripTextEvents(piece, coloredText.size());
    };
    size_t from = 0;
    while (const auto match = textmarkup::findColorPiece(source, from)) {
        if (match->begin > from) addPiece(source.substr(from, match->begin - from), m_baseTextColor);
        addPiece(match->piece, Color(match->color));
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
