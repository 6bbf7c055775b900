#include "framework/core/logger.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/fonts/ttfloader.h"
#include "framework/ui/uiwidget.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

// The widget's font: a named font of the font manager, or a TrueType face loaded at a size with an outline,
// which the widget remembers so that a new outline can load the same face again.

namespace {
// The size that ends a TrueType font's name ("sans_14", "sans_14_s2_ff0000ff"): the name before it and the
// size, read as strtol reads it (blanks and a sign first, digits up to the first other byte).
std::optional<std::pair<std::string, int32_t>> sizedFontName(std::string name)
{
    if (const size_t stroke = name.find("_s"); stroke != std::string::npos) name.resize(stroke);
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos || underscore + 1 == name.size()) return std::nullopt;
    std::string_view digits = std::string_view(name).substr(underscore + 1);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
        digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (error != std::errc()) return std::nullopt;
    return std::pair{name.substr(0, underscore), size};
}

// A new font measures the text anew, in the widget and in the document around it.
void relayoutForNewFont(UIWidget& widget, const std::string& fontName)
{
    widget.updateHtmlTextSize();
    widget.updateText();
    widget.onFontChange(fontName);
    widget.scheduleHtmlUpdate(PropHtmlSizeUpdatePending);
    widget.refreshAncestorAutoSize(true);
}
} // namespace

void UIWidget::setFont(const std::string& fontName)
{
    m_font = g_fonts.getFont(fontName);
    m_ttfFontPath.clear();
    m_ttfFontSize = 0;
    relayoutForNewFont(*this, fontName);
}

std::string UIWidget::getFont() const
{
    return m_font ? m_font->getName() : std::string();
}

void UIWidget::setFontScale(float scale)
{
    m_fontScale = scale;
    m_textCachedRect = Rect();
    updateText();
}

void UIWidget::setTTFFont(const std::string& file, int32_t size, int32_t strokeWidth, const Color& strokeColor)
{
    const std::string key = TTFLoader::fontName(file, size, strokeWidth, strokeColor);
    if (!g_fonts.fontExists(key) && g_fonts.importTTFFont(file, size, strokeWidth, strokeColor).empty()) {
        g_logger.error("Failed to load TTF font: {}", file);
        return;
    }
    m_ttfStrokeWidth = strokeWidth;
    m_ttfStrokeColor = strokeColor;
    m_ttfFontPath = file;
    m_ttfFontSize = size;
    m_font = g_fonts.getFont(key);
    relayoutForNewFont(*this, file);
}

void UIWidget::setStroke(int32_t strokeWidth, const Color& strokeColor)
{
    if (m_font && !m_ttfFontPath.empty() && m_ttfFontSize > 0) {
        setTTFFont(m_ttfFontPath, m_ttfFontSize, strokeWidth, strokeColor);
        return;
    }
    if (m_font)
        if (const auto sized = sizedFontName(m_font->getName())) {
            setTTFFont(sized->first, sized->second, strokeWidth, strokeColor);
            return;
        }
    m_ttfStrokeWidth = strokeWidth;
    m_ttfStrokeColor = strokeColor;
}
