/*
 * Turns the five configured font names into loaded fonts. Each name is first resolved, which may
 * import a TrueType file and rewrite the name in place, and then looked up in the font manager.
 * The names must therefore have their final values before loadFonts() is called.
 */
#include "client/game/gameconfig.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmlvaluecast.h"
#include "framework/geometry/color.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <utility>

namespace {

// "file|size[|stroke width[|stroke colour]]" is imported as a TrueType font and becomes the imported font's
// name; a plain name, or a descriptor that does not read, stays as it is.
void resolveFontDescriptor(std::string& name)
{
    if (name.find('|') == std::string::npos) return;
    const std::vector<std::string> parts = stdext::split(name, "|");
    if (parts.size() < 2) return;
    // The size is required: a descriptor without a readable size of at least 1 is left unresolved.
    int size = 0;
    if (!stdext::cast(parts[1], size)) {
        g_logger.debug("Invalid TTF size in font descriptor: {}", name);
        return;
    }
    if (size < 1) {
        g_logger.debug("TTF size must be > 0 in font descriptor: {}", name);
        return;
    }
    int strokeWidth = 0;
    // An unreadable stroke width counts as 0 and a negative one is raised to 0, so "a.ttf|14|-3"
    // is imported at size 14 with stroke width 0 and black as the stroke colour.
    if (parts.size() > 2 && !stdext::cast(parts[2], strokeWidth)) strokeWidth = 0;
    strokeWidth = std::max(strokeWidth, 0);
    Color strokeColor = Color::black;
    if (parts.size() > 3) {
        Color parsed;
        if (mwml::castValue(parts[3], parsed))
            strokeColor = parsed;
        else
            g_logger.debug("Invalid stroke color in font descriptor: {}", name);
    }
    const std::string imported = g_fonts.importTTFFont(parts[0], size, strokeWidth, strokeColor);
    // An empty result leaves the descriptor as the name, and loadFonts() then looks it up in that
    // form.
    if (!imported.empty()) name = imported;
}

} // namespace

void GameConfig::loadFonts()
{
    // Pointers to the members, so that both loops below change the object itself.
    const std::pair<std::string*, std::shared_ptr<BitmapFont>*> roles[] = {
        {&m_creatureNameFontName, &m_creatureNameFont}, {&m_animatedTextFontName, &m_animatedTextFont},
        {&m_staticTextFontName, &m_staticTextFont},     {&m_widgetTextFontName, &m_widgetTextFont},
        {&m_itemCountFontName, &m_itemCountFont},
    };
    for (const auto& [name, font] : roles)
        resolveFontDescriptor(*name);
    for (const auto& [name, font] : roles)
        *font = g_fonts.getFont(*name);
    // When the widget font was not found, the manager's default widget font is left as it is.
    if (m_widgetTextFont) g_fonts.setDefaultWidgetFont(m_widgetTextFont);
}
