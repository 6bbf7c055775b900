#pragma once

#include "framework/geometry/color.h"
#include "framework/graphics/fonts/bitmapfont.h"

#include <string>
#include <vector>

// The registry of loaded fonts (`g_fonts`), by name in import order, with the default font (answered for
// names it does not know) and the default widget font (the font every new widget starts with). It imports
// `.mwfont` descriptions and TrueType/OpenType files; all of it runs on the logic thread.
class FontManager
{
public:
    // Starts the TrueType loader; the graphics call it when they start.
    void init();
    // Clears the fonts and ends the TrueType loader.
    void terminate();
    void clearFonts();

    // A file whose name holds ".ttf" or ".otf" (and not ".mwfont") is TrueType, rasterised at the pixel size;
    // any other is a `.mwfont` description. Whether a font was imported.
    bool importFont(const std::string& file) { return importFontWithSize(file, 12); }
    bool importFontWithSize(const std::string& file, int size);
    // The registered font's name (it encodes file, size and stroke), or empty after logging why.
    std::string importTTFFont(const std::string& file, int size, int strokeWidth, const Color& strokeColor);

    bool fontExists(const std::string& name) const;
    // The default font, after logging, for a name that is not registered.
    BitmapFontPtr getFont(const std::string& name) const;
    const BitmapFontPtr& getDefaultFont() const { return m_defaultFont; }
    const BitmapFontPtr& getDefaultWidgetFont() const { return m_defaultWidgetFont; }
    void setDefaultWidgetFont(const BitmapFontPtr& font) { m_defaultWidgetFont = font; }
    const std::vector<BitmapFontPtr>& getFonts() const { return m_fonts; }

private:
    bool importBitmapFont(const std::string& file);
    BitmapFontPtr findFont(const std::string& name) const;
    void removeFont(const std::string& name);

    std::vector<BitmapFontPtr> m_fonts;
    BitmapFontPtr m_defaultFont;
    BitmapFontPtr m_defaultWidgetFont;
};

extern FontManager g_fonts;
