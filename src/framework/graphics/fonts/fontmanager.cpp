/*
 * Keeps the fonts in a vector that is searched by name. Both import paths drop a font of the same
 * name before they append the new one, so a name is registered once. Exceptions while loading end
 * here: they are logged and become false or an empty name.
 */
#include "framework/graphics/fonts/fontmanager.h"

#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/ttfloader.h"

#include <algorithm>

FontManager g_fonts;

void FontManager::init()
{
    TTFLoader::init();
}

void FontManager::terminate()
{
    clearFonts();
    TTFLoader::terminate();
}

void FontManager::clearFonts()
{
    m_fonts.clear();
    m_defaultFont.reset();
    m_defaultWidgetFont.reset();
}

bool FontManager::importFontWithSize(const std::string& file, int size)
{
    // The match is case-sensitive and may sit anywhere in the name; "a.ttf.mwfont" still counts as
    // a description.
    const bool trueType = (file.find(".ttf") != std::string::npos || file.find(".otf") != std::string::npos) &&
                          file.find(".mwfont") == std::string::npos;
    if (trueType) return !importTTFFont(file, size, 0, Color::black).empty();
    return importBitmapFont(file);
}

bool FontManager::importBitmapFont(const std::string& file)
{
    try {
        const std::string path = g_resources.guessFilePath(file, "mwfont");
        const MWMLDocumentPtr document = MWMLDocument::parse(path);
        const MWMLNodePtr fontNode = document->at("Font");
        const auto name = fontNode->valueAt<std::string>("name");
        // A failed load below leaves the old font of the name removed: the import replaces it either way.
        removeFont(name);

        auto font = std::make_shared<BitmapFont>(name);
        font->load(fontNode);
        m_fonts.push_back(font);

        // An import fills at most one role. From an empty registry, two fonts without flags become
        // the default and then the widget default.
        if (!m_defaultFont || fontNode->valueAt<bool>("default", false))
            m_defaultFont = font;
        else if (!m_defaultWidgetFont || fontNode->valueAt<bool>("widget-default", false))
            m_defaultWidgetFont = font;
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Unable to load font from file '{}': {}", file, e.what());
        return false;
    }
}

std::string FontManager::importTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    try {
        const BitmapFontPtr font = TTFLoader::load(file, size, strokeWidth, strokeColor);
        if (!font) {
            g_logger.error("Failed to load TTF font: {}", file);
            return {};
        }
        // The old font goes only after the new one has loaded, so a failed import leaves it
        // registered.
        removeFont(font->getName());
        m_fonts.push_back(font);
        if (!m_defaultFont) m_defaultFont = font;
        return font->getName();
    } catch (const std::exception& e) {
        g_logger.error("Unable to load TTF font from file '{}': {}", file, e.what());
        return {};
    }
}

bool FontManager::fontExists(const std::string& name) const
{
    return findFont(name) != nullptr;
}

BitmapFontPtr FontManager::getFont(const std::string& name) const
{
    if (BitmapFontPtr font = findFont(name)) return font;
    g_logger.error("font '{}' not found", name);
    // This is null while no default font is set, for example after clearFonts().
    return m_defaultFont;
}

BitmapFontPtr FontManager::findFont(const std::string& name) const
{
    const auto it = std::find_if(m_fonts.begin(), m_fonts.end(),
                                 [&](const BitmapFontPtr& font) { return font->getName() == name; });
    return it != m_fonts.end() ? *it : nullptr;
}

void FontManager::removeFont(const std::string& name)
{
    // The default pointers are not touched: a removed font that is a default lives on through them
    // until they are replaced or cleared.
    if (const BitmapFontPtr font = findFont(name)) std::erase(m_fonts, font);
}
