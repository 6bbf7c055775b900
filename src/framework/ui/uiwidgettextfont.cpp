#include "framework/core/logger.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/fonts/ttfloader.h"
#include "framework/ui/uiwidget.h"

// The widget's font: a named font of the font manager, or a TrueType face loaded at a size with an outline,
// which the widget remembers so that a new outline can load the same face again.

namespace {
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
        if (const auto sized = TTFLoader::sizedFontName(m_font->getName())) {
            setTTFFont(sized->first, sized->second, strokeWidth, strokeColor);
            return;
        }
    m_ttfStrokeWidth = strokeWidth;
    m_ttfStrokeColor = strokeColor;
}
