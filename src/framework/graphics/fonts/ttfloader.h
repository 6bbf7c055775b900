#pragma once

#include "framework/geometry/color.h"
#include "framework/graphics/fonts/bitmapfont.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Rasterises a TrueType or OpenType file with FreeType into a BitmapFont at one pixel size, optionally with
// an outline of the given width and colour around every glyph. The FreeType library is process-wide: one
// handle, started by the graphics and ended with the font manager.
class TTFLoader
{
public:
    // Later calls do nothing while the library is up; a failure is logged and leaves it down.
    static void init();
    static void terminate();
    static bool isInitialized();

    // Null after logging why. The file is a name or a path, with or without its extension; it is looked for
    // as given and under "/data/fonts/ttf/" and "data/fonts/ttf/".
    static BitmapFontPtr load(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor);

    // The name a loaded font registers under: the file's base name and the size, and with a stroke of 1 or
    // more "_s", the width and the colour as eight hexadecimal digits (sans_11_s2_000000ff).
    static std::string fontName(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor);
    // The base name and the size a font name ends in, before an outline suffix ("sans_14", "sans_14_s2_ff0000ff",
    // "dejavu_sans_9"), the size read as strtol reads it (blanks and a sign first, digits up to the first other
    // byte); none for a name without a size.
    static std::optional<std::pair<std::string, int32_t>> sizedFontName(std::string name);
    // The file without its directories and its extension: "/fonts/sans.ttf" gives "sans".
    static std::string fontBaseName(const std::string& file);
};
