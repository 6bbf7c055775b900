/*
 * Turns the characters of a FreeType face into coverage bytes and paints them into an RGBA atlas.
 * rasterize() fills the entry of a code and appends its pixels to one shared buffer; draw() only
 * reads both, so it has to come later. FreeType reuses the face's glyph slot on the next load,
 * which is why keep() copies the pixels out. With a stroker a glyph has two shapes, the outline
 * and the plain fill painted over it; without one it has a single shape.
 */
#include "framework/graphics/fonts/ttfglyphrasterizer.h"

#include <algorithm>
#include <cstdlib>

#include FT_GLYPH_H

namespace {

// Owns a glyph copy; FreeType's transforms that replace it in place (stroke, bitmap) destroy the old one on
// success and leave it on failure, so the holder releases whichever is there at the end.
class GlyphCopy
{
public:
    ~GlyphCopy()
    {
        if (m_glyph) FT_Done_Glyph(m_glyph);
    }
    FT_Glyph* out() { return &m_glyph; }
    FT_Glyph get() const { return m_glyph; }

private:
    FT_Glyph m_glyph = nullptr;
};

// Truncates: 1.0 gives 255 and 0.5 gives 127.
uint8_t channelByte(float channel)
{
    return static_cast<uint8_t>(static_cast<int>(channel * 255.0f) & 0xFF);
}

// Clamps before converting, because a float outside the range of the integer type has no defined
// conversion.
uint8_t toByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// Finds a row counted from the top. A negative pitch means the bottom row comes first in memory:
// with pitch -8 and 3 rows, row 0 starts at byte 16 and row 2 at byte 0.
const uint8_t* rowOf(const FT_Bitmap& bitmap, int row)
{
    const int pitch = bitmap.pitch;
    const int rowStart = pitch > 0 ? row * pitch : (static_cast<int>(bitmap.rows) - row - 1) * -pitch;
    return bitmap.buffer + rowStart;
}

// Hands every coverage byte of the shape, cut to the glyph's size, to `paint` with its RGBA pixel of the atlas,
// the shape's first pixel at the cell's top-left corner; a shape without pixels paints nothing.
template <typename Paint>
void paintShape(const uint8_t* coverage, const GlyphCoverage& shape, const Size& size, const Point& cell,
                const Size& atlasSize, uint8_t* atlas, Paint paint)
{
    if (!shape.hasPixels) return;
    // Only the glyph's size limits the painting, not the atlas, so the cell must leave room for
    // the whole glyph.
    const int rows = std::min(size.height(), shape.rows);
    const int columns = std::min(shape.width, size.width());
    for (int row = 0; row < rows; ++row) {
        const uint8_t* source = coverage + shape.offset + static_cast<size_t>(row) * shape.width;
        uint8_t* pixel = atlas + (static_cast<size_t>(cell.y + row) * atlasSize.width() + cell.x) * 4;
        for (int column = 0; column < columns; ++column, pixel += 4)
            paint(pixel, source[column]);
    }
}

} // namespace

// Blends a colour over the pixel with alpha that is not premultiplied. White with alpha 51 over
// opaque black has weight 0.2 and gives a grey of about 51, still opaque.
void blendPixel(uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    const float source = static_cast<float>(alpha) / 255.0f;
    const float destination = static_cast<float>(pixel[3]) / 255.0f;
    const float out = (1.0f - source) * destination + source;
    // Both alphas are zero here, and mix() would divide by zero.
    if (out <= 0.0f) {
        std::fill_n(pixel, 4, 0);
        return;
    }
    const auto mix = [&](uint8_t below, uint8_t above) {
        // Each colour is weighted by its share of the alpha; dividing by the resulting alpha takes
        // that weight out again.
        const float value = (static_cast<float>(below) / 255.0f * destination * (1.0f - source) +
                             static_cast<float>(above) / 255.0f * source) /
                            out * 255.0f;
        return toByte(value);
    };
    pixel[0] = mix(pixel[0], red);
    pixel[1] = mix(pixel[1], green);
    pixel[2] = mix(pixel[2], blue);
    pixel[3] = toByte(out * 255.0f);
}

// Without a stroker the width becomes 0, so rasterize() adds nothing to the advance.
TTFGlyphRasterizer::TTFGlyphRasterizer(FT_Face face, FT_Stroker stroker, int strokeWidth, const Color& strokeColor)
    : m_face(face), m_stroker(stroker), m_strokeWidth(stroker ? strokeWidth : 0),
      m_strokeRed(channelByte(strokeColor.r())), m_strokeGreen(channelByte(strokeColor.g())),
      m_strokeBlue(channelByte(strokeColor.b())), m_strokeAlpha(channelByte(strokeColor.a()))
{}

// Appends the rows top to bottom without their padding, one byte per pixel, so readers can step by
// the coverage width alone.
GlyphCoverage TTFGlyphRasterizer::keep(const FT_Bitmap& bitmap, int left, int top)
{
    GlyphCoverage coverage;
    coverage.left = left;
    coverage.top = top;
    coverage.rows = static_cast<int>(bitmap.rows);
    // Never reads more bytes of a row than the pitch provides.
    coverage.width = std::min(std::abs(bitmap.pitch), static_cast<int>(bitmap.width));
    coverage.hasPixels = bitmap.buffer != nullptr && bitmap.pitch != 0;
    if (!coverage.hasPixels) return coverage;
    // An offset stays valid when the vector grows and moves its storage; a pointer would not.
    coverage.offset = m_coverage.size();
    for (int row = 0; row < coverage.rows; ++row) {
        const uint8_t* source = rowOf(bitmap, row);
        m_coverage.insert(m_coverage.end(), source, source + coverage.width);
    }
    return coverage;
}

void TTFGlyphRasterizer::rasterize(uint8_t code)
{
    RasterizedGlyph& glyph = m_glyphs[code];
    // The reset comes first, so a character that fails to load does not keep an earlier result.
    glyph = RasterizedGlyph{};
    if (FT_Load_Char(m_face, code, FT_LOAD_DEFAULT) != 0) return;
    glyph.loaded = true;
    // The advance is in 1/64 pixels and adding 32 rounds it: 672 (10.5 pixels) becomes 704 >> 6 =
    // 11.
    glyph.advance = static_cast<int>((m_face->glyph->advance.x + 32) >> 6) + m_strokeWidth;

    if (m_stroker) {
        rasterizeStroked(glyph);
        return;
    }
    if (FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    glyph.size = Size(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    glyph.left = m_face->glyph->bitmap_left;
    glyph.top = m_face->glyph->bitmap_top;
    glyph.shape = keep(bitmap, glyph.left, glyph.top);
}

void TTFGlyphRasterizer::rasterizeStroked(RasterizedGlyph& glyph)
{
    // The stroke works on a copy, which leaves the slot's own outline intact for the fill rendered
    // at the end.
    GlyphCopy copy;
    // Without a copy the glyph keeps its advance and shows nothing.
    if (FT_Get_Glyph(m_face->glyph, copy.out()) != 0) return;
    // Strokes the outside border, then renders it; the last check makes the cast to FT_BitmapGlyph
    // below valid.
    const bool stroked = FT_Glyph_StrokeBorder(copy.out(), m_stroker, false, true) == 0 &&
                         (copy.get()->format != FT_GLYPH_FORMAT_OUTLINE ||
                          FT_Glyph_To_Bitmap(copy.out(), FT_RENDER_MODE_NORMAL, nullptr, true) == 0) &&
                         copy.get()->format == FT_GLYPH_FORMAT_BITMAP;
    if (!stroked) {
        // A glyph whose outline fails is dropped whole, advance included.
        glyph = RasterizedGlyph{};
        return;
    }
    const auto* outline = reinterpret_cast<FT_BitmapGlyph>(copy.get());
    glyph.size = Size(static_cast<int>(outline->bitmap.width), static_cast<int>(outline->bitmap.rows));
    glyph.left = outline->left;
    glyph.top = outline->top;
    glyph.shape = keep(outline->bitmap, outline->left, outline->top);

    // If this fails, or the bitmap is empty, the glyph keeps its outline and has no fill.
    if (FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_GlyphSlot slot = m_face->glyph;
    if (slot->bitmap.width > 0 && slot->bitmap.rows > 0)
        glyph.fill = keep(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
}

void TTFGlyphRasterizer::draw(uint8_t code, const Point& cell, const Size& atlasSize, uint8_t* atlas) const
{
    const RasterizedGlyph& glyph = m_glyphs[code];
    if (m_stroker)
        drawStroked(glyph, cell, atlasSize, atlas);
    else
        drawPlain(glyph, cell, atlasSize, atlas);
}

void TTFGlyphRasterizer::drawPlain(const RasterizedGlyph& glyph, const Point& cell, const Size& atlasSize,
                                   uint8_t* atlas) const
{
    paintShape(m_coverage.data(), glyph.shape, glyph.size, cell, atlasSize, atlas, [](uint8_t* pixel, uint8_t alpha) {
        // Overwrites instead of blending: the colour is white throughout and the coverage becomes
        // the alpha.
        pixel[0] = pixel[1] = pixel[2] = 255;
        pixel[3] = alpha;
    });
}

void TTFGlyphRasterizer::drawStroked(const RasterizedGlyph& glyph, const Point& cell, const Size& atlasSize,
                                     uint8_t* atlas) const
{
    const int width = glyph.size.width();
    const int height = glyph.size.height();
    const GlyphCoverage& outline = glyph.shape;
    paintShape(m_coverage.data(), outline, glyph.size, cell, atlasSize, atlas,
               [this](uint8_t* pixel, uint8_t coverage) {
                   // Scales the coverage by the stroke's alpha, rounded to nearest: 128 and 200
                   // give 25727 / 255 = 100.
                   const int alpha = (m_strokeAlpha * coverage + 127) / 255;
                   if (alpha != 0)
                       blendPixel(pixel, m_strokeRed, m_strokeGreen, m_strokeBlue, static_cast<uint8_t>(alpha));
               });

    // The plain glyph goes over the outline, placed by the two bitmaps' own offsets.
    const GlyphCoverage& fill = glyph.fill;
    if (!fill.hasPixels || width <= 0 || height <= 0 || fill.width <= 0 || fill.rows <= 0) return;
    // Tops count upwards from the baseline, hence the reversed subtraction. An outline at left 0,
    // top 12 and a fill at left 2, top 10 give dx = 2 and dy = 2: the fill starts two pixels right
    // and down. With dx = -1 its first column is skipped instead.
    const int dx = fill.left - outline.left;
    const int dy = outline.top - fill.top;
    const int firstColumn = std::max(0, -dx);
    const int firstRow = std::max(0, -dy);
    const int startX = cell.x + std::max(0, dx);
    const int startY = cell.y + std::max(0, dy);
    // Takes the least of what is left of the fill, the glyph's box and the atlas; a negative
    // result simply runs no loop.
    const int columns = std::min({fill.width - firstColumn, width - std::max(0, dx), atlasSize.width() - startX});
    const int rows = std::min({fill.rows - firstRow, height - std::max(0, dy), atlasSize.height() - startY});
    for (int row = 0; row < rows; ++row) {
        const int y = startY + row;
        if (y < 0 || y >= atlasSize.height()) continue;
        const uint8_t* source =
            m_coverage.data() + fill.offset + static_cast<size_t>(firstRow + row) * fill.width + firstColumn;
        for (int column = 0; column < columns; ++column) {
            const int x = startX + column;
            // Where the fill has no coverage, the outline's pixel stays as it is.
            if (source[column] == 0 || x < 0 || x >= atlasSize.width()) continue;
            blendPixel(atlas + (static_cast<size_t>(y) * atlasSize.width() + x) * 4, 255, 255, 255, source[column]);
        }
    }
}
