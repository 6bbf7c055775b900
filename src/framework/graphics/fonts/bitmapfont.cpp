/*
 * Fills the tables, indexed by byte value, that layout and drawing read: texture rectangle, size,
 * offset and advance. load takes the settings from a font node, checks them, fetches the texture,
 * then sets glyph widths either from one fixed value or by scanning the image's alpha.
 * buildGlyphTables comes last, because it turns those widths into rectangles and advances.
 * setGlyph skips that path and writes one finished entry.
 */
#include "framework/graphics/fonts/bitmapfont.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/stdext/string.h"

#include <algorithm>

namespace {
// Glyph metrics beyond this are no font a screen can show, and sums of them would overflow the layout.
constexpr int kLargestMetric = 4096;

// Both ends are allowed: 4096 passes and 4097 throws, naming the key.
void checkMetric(const MWMLNode& node, std::string_view key, int value)
{
    if (value < -kLargestMetric || value > kLargestMetric)
        throw MWMLException(node, fmt::format("'{}' must lie between {} and {} pixels, not {}", key, -kLargestMetric,
                                              kLargestMetric, value));
}

// Values that would make the glyph grid divide by zero or index outside the 256 glyphs.
void checkGridValues(const MWMLNode& node, const Size& glyphSize, int firstGlyph)
{
    if (glyphSize.width() <= 0 || glyphSize.height() <= 0)
        throw MWMLException(node, "'glyph-size' needs a positive width and height");
    // Both sides are positive by now, so checking the larger one covers both.
    checkMetric(node, "glyph-size", std::max(glyphSize.width(), glyphSize.height()));
    if (firstGlyph < 0 || firstGlyph >= BitmapFont::kGlyphCount)
        throw MWMLException(node, "'first-glyph' must be a byte value from 0 to 255");
}
} // namespace

BitmapFont::BitmapFont(std::string name) : m_name(std::move(name)) {}

// Fields are assigned as they are read, so an exception leaves the font partly loaded.
void BitmapFont::load(const MWMLNodePtr& fontNode)
{
    const std::string textureFile = stdext::resolve_path(fontNode->valueAt<std::string>("texture"), fontNode->source());
    const Size glyphSize = fontNode->valueAt<Size>("glyph-size");
    const int spaceWidth = fontNode->valueAt<int>("space-width", glyphSize.width());
    m_glyphHeight = fontNode->valueAt<int>("height");
    m_yOffset = fontNode->valueAt<int>("y-offset", 0);
    m_firstGlyph = fontNode->valueAt<int>("first-glyph", 32);
    m_glyphSpacing = fontNode->valueAt<Size>("spacing", Size(0, 0));
    // Has to come before the divisions by the cell width and the loops that index the tables from
    // the first glyph.
    checkGridValues(*fontNode, glyphSize, m_firstGlyph);
    checkMetric(*fontNode, "space-width", spaceWidth);
    checkMetric(*fontNode, "height", m_glyphHeight);
    checkMetric(*fontNode, "y-offset", m_yOffset);
    checkMetric(*fontNode, "spacing", m_glyphSpacing.width());
    checkMetric(*fontNode, "spacing", m_glyphSpacing.height());

    m_texture = g_textures.getTexture(textureFile, false);
    // A font without its glyphs would draw every text 0 px wide, silently: better not registered at all.
    if (!m_texture)
        throw MWMLException(*fontNode, fmt::format("the texture '{}' could not be loaded; it must be a PNG image "
                                                   "beside the font description or at the path it names",
                                                   textureFile));
    // The width comes from the texture's image, not from OpenGL: fonts load on the logic thread, and the
    // texture reaches the GPU at its first draw on the main thread.
    if (m_texture->getWidth() / glyphSize.width() < 1)
        throw MWMLException(*fontNode, fmt::format("the texture '{}' is narrower than one glyph cell", textureFile));

    // Glyphs below the first one keep their earlier size in both branches.
    if (const MWMLNodePtr fixedWidth = fontNode->get("fixed-glyph-width")) {
        const int width = fixedWidth->value<int>();
        checkMetric(*fontNode, "fixed-glyph-width", width);
        for (int glyph = m_firstGlyph; glyph < kGlyphCount; ++glyph)
            m_glyphsSize[glyph] = Size(width, m_glyphHeight);
    } else if (const ImagePtr image = Image::load(textureFile)) {
        calculateGlyphsWidthsAutomatically(*image, glyphSize);
    }
    buildGlyphTables(spaceWidth, glyphSize);
}

void BitmapFont::calculateGlyphsWidthsAutomatically(const Image& image, const Size& glyphSize)
{
    // Alpha is read as the fourth byte of a pixel, so an image with another channel count is not
    // measured and the sizes stay as they are.
    if (image.getChannels() != 4 || glyphSize.width() <= 0) return;
    const int imageWidth = image.getWidth();
    const int columns = imageWidth / glyphSize.width();
    if (columns < 1) return;
    const uint8_t* pixels = image.getPixelData();
    // The scanned rows are the glyph height's, which may pass the cell or the image: rows outside the image
    // hold no pixels.
    const int rowCount = std::min(m_glyphHeight, image.getHeight());

    for (int glyph = m_firstGlyph; glyph < kGlyphCount; ++glyph) {
        const int cell = glyph - m_firstGlyph;
        // Cells run left to right, then down. With 16 columns of 16 pixels and first glyph 32,
        // byte 65 is cell 33: column 1, row 2, so its left edge is at 16.
        const int cellLeft = (cell % columns) * glyphSize.width();
        const int cellTop = (cell / columns) * glyphSize.height();
        int width = glyphSize.width();
        // Going from the right lets the first column with a visible pixel end the search: a hit in
        // column 6 gives width 7.
        for (int column = glyphSize.width() - 1; column >= 0; --column) {
            bool found = false;
            // The row limit is tested again here because cells further down may start near or
            // below the image's bottom edge.
            for (int row = cellTop; row < cellTop + rowCount && row < image.getHeight() && !found; ++row)
                found = pixels[(static_cast<size_t>(row) * imageWidth + cellLeft + column) * 4 + 3] != 0;
            if (found) {
                width = column + 1;
                break;
            }
        }
        m_glyphsSize[glyph] = Size(width, m_glyphHeight);
    }
}

void BitmapFont::buildGlyphTables(int spaceWidth, const Size& glyphSize)
{
    // A blank space cell would measure as a full cell, so the width from the description replaces
    // the measured or fixed one. This must precede the loop, which copies widths into the
    // advances.
    m_glyphsSize[kSpace].setWidth(spaceWidth);
    m_glyphsSize[kDelete].setWidth(1);
    m_glyphsSize[kNewline] = Size(1, m_glyphHeight);

    const int columns = m_texture->getWidth() / glyphSize.width();
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        m_glyphsOffset[glyph] = Point(0, 0);
        // A zero advance keeps these bytes from widening a line; only the letter spacing still
        // applies to the printable ones.
        if (glyph < m_firstGlyph) {
            m_glyphsAdvance[glyph] = 0;
            continue;
        }
        const int cell = glyph - m_firstGlyph;
        const int x = (cell % columns) * glyphSize.width();
        const int y = (cell / columns) * glyphSize.height();
        const int width = m_glyphsSize[glyph].width();
        // The rectangle starts at the cell's corner but takes the measured width and the font's
        // height, which may differ from the cell's. Advance equals width here, so gaps between
        // letters come from the glyph spacing alone.
        m_glyphsTextureCoords[glyph] = Rect(x, y, width, m_glyphHeight);
        m_glyphsAdvance[glyph] = width;
    }
}

// Takes the advance apart from the size, so a glyph may be drawn wider or narrower than the room
// it takes in a line.
void BitmapFont::setGlyph(uint8_t glyph, const Rect& textureRect, const Size& size, const Point& offset, int advance)
{
    m_glyphsTextureCoords[glyph] = textureRect;
    m_glyphsSize[glyph] = size;
    m_glyphsOffset[glyph] = offset;
    m_glyphsAdvance[glyph] = advance;
}
