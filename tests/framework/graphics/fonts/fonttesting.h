#pragma once

#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A font whose glyphs 32 to 255 are all `advance` pixels wide and `height` high, each in its own cell of a
// 16-column grid texture (never uploaded), with the newline of every loaded font.
inline BitmapFontPtr fixedAdvanceFont(int advance, int height, const Size& spacing = Size(0, 0), int yOffset = 0)
{
    auto font = std::make_shared<BitmapFont>("fixed");
    font->setGlyphHeight(height);
    font->setGlyphSpacing(spacing);
    font->setYOffset(yOffset);
    font->setFirstGlyph(32);
    font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * advance, 16 * height), 4)));
    for (int glyph = 32; glyph < BitmapFont::kGlyphCount; ++glyph)
        font->setGlyph(static_cast<uint8_t>(glyph),
                       Rect((glyph % 16) * advance, (glyph / 16) * height, advance, height), Size(advance, height),
                       Point(0, 0), advance);
    font->setGlyph('\n', Rect(), Size(1, height), Point(0, 0), 0);
    return font;
}

// A text laid out as a draw lays it out first: the glyph positions and the box the quad producers take.
struct LaidOutText
{
    std::vector<Point> positions;
    Size box;
};

inline LaidOutText layOut(const BitmapFont& font, std::string_view text, Fw::AlignmentFlag align)
{
    LaidOutText laid;
    font.calculateGlyphsPositions(text, align, laid.positions, &laid.box);
    return laid;
}

// The places of the text's glyph bytes only (other bytes get none), as "x,y x,y ...".
inline std::string glyphPlaces(std::string_view text, const std::vector<Point>& positions)
{
    std::string places;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<uint8_t>(text[i]) < 32) continue;
        if (!places.empty()) places += ' ';
        places += std::to_string(positions[i].x) + "," + std::to_string(positions[i].y);
    }
    return places;
}
