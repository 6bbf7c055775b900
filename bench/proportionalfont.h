#pragma once

#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <memory>

// A proportional font of 4 to 11 pixel glyphs in a 16-column sheet, a pixel apart; its texture is made
// from a blank image and never uploaded.
inline BitmapFontPtr makeProportionalFont(int lineHeight)
{
    auto font = std::make_shared<BitmapFont>("bench");
    font->setGlyphHeight(lineHeight);
    font->setGlyphSpacing(Size(1, 0));
    font->setFirstGlyph(32);
    font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * 12, 16 * lineHeight), 4)));
    for (int glyph = 32; glyph < BitmapFont::kGlyphCount; ++glyph) {
        const int width = 4 + glyph % 8;
        font->setGlyph(static_cast<uint8_t>(glyph),
                       Rect((glyph % 16) * 12, (glyph / 16) * lineHeight, width, lineHeight), Size(width, lineHeight),
                       Point(0, 0), width);
    }
    font->setGlyph('\n', Rect(), Size(1, lineHeight), Point(0, 0), 0);
    return font;
}
