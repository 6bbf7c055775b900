#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"

#include <array>
#include <cstdint>
#include <ft2build.h>
#include <vector>
#include FT_FREETYPE_H
#include FT_STROKER_H

// The coverage of one rendered bitmap, rows top to bottom, with FreeType's placement of it.
struct GlyphCoverage
{
    int width = 0;
    int rows = 0;
    int left = 0;
    int top = 0;
    size_t offset = 0;
    bool hasPixels = false;
};

// What the loader keeps of a glyph between measuring the grid and drawing it.
struct RasterizedGlyph
{
    // The stroked glyph's when stroking; (0, 0) for a glyph that shows nothing.
    Size size{0, 0};
    int advance = 0;
    int left = 0;
    int top = 0;
    // The character loaded, so the glyph gets a texture rectangle when it has a size.
    bool loaded = false;
    // The plain glyph, or the outline when stroking.
    GlyphCoverage shape;
    // Stroking only: the plain glyph drawn over the outline.
    GlyphCoverage fill;
};

// Renders each byte value's glyph once and keeps its coverage, so that the grid can be sized from every glyph
// before any is drawn without loading the glyphs a second time.
class TTFGlyphRasterizer
{
public:
    // A null stroker draws plain glyphs.
    TTFGlyphRasterizer(FT_Face face, FT_Stroker stroker, int strokeWidth, const Color& strokeColor);

    void rasterize(uint8_t code);
    const RasterizedGlyph& glyph(uint8_t code) const { return m_glyphs[code]; }
    // Draws the glyph into an RGBA image of the size at the cell's top-left corner.
    void draw(uint8_t code, const Point& cell, const Size& atlasSize, uint8_t* atlas) const;

private:
    GlyphCoverage keep(const FT_Bitmap& bitmap, int left, int top);
    void rasterizeStroked(RasterizedGlyph& glyph);
    void drawPlain(const RasterizedGlyph& glyph, const Point& cell, const Size& atlasSize, uint8_t* atlas) const;
    void drawStroked(const RasterizedGlyph& glyph, const Point& cell, const Size& atlasSize, uint8_t* atlas) const;

    FT_Face m_face;
    FT_Stroker m_stroker;
    int m_strokeWidth;
    uint8_t m_strokeRed;
    uint8_t m_strokeGreen;
    uint8_t m_strokeBlue;
    uint8_t m_strokeAlpha;
    std::array<RasterizedGlyph, 256> m_glyphs{};
    std::vector<uint8_t> m_coverage;
};

// Blends the colour with the alpha over an RGBA pixel, in floating point as a source-over composite.
void blendPixel(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
