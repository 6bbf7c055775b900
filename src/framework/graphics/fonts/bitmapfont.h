#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/fonts/textwrapoptions.h"
#include "framework/ui/uiconstants.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BitmapFont;
class CoordsBuffer;
class MWMLNode;
struct AtlasRegion;

using BitmapFontPtr = std::shared_ptr<BitmapFont>;
using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// Coloured runs of a text: (first byte, colour) pairs, each run reaching to the next one's start and the
// last to the end of the text. The first run always starts at byte 0.
using TextColorRuns = std::vector<std::pair<int, Color>>;
// A glyph quad: where it lands on the screen and where it comes from in the font texture.
using GlyphQuads = std::vector<std::pair<Rect, Rect>>;
using ColoredCoordsBuffers = std::vector<std::pair<Color, CoordsBufferPtr>>;

// A font of 256 glyphs, one per byte value, in one texture. Text is a byte string: bytes 32 to 255 are
// glyphs (each byte of a UTF-8 sequence draws on its own), a newline starts a line, other bytes take no
// room. Fonts come from `.mwfont` descriptions (load) or from the TrueType loader, which fills the same
// tables. Once loaded a font is only read, from any thread that lays out or records text.
class BitmapFont
{
public:
    static constexpr int kGlyphCount = 256;
    // Bytes below this take no room and draw nothing, except the newline.
    static constexpr uint8_t kFirstPrintable = 32;
    static constexpr uint8_t kNewline = '\n';
    static constexpr uint8_t kSpace = ' ';
    static constexpr uint8_t kDelete = 127;

    explicit BitmapFont(std::string name);

    // Reads a "Font" node of a `.mwfont` document; missing keys and bad values throw MWMLException. A texture
    // that cannot be found leaves the font without one: it then draws nothing.
    void load(const MWMLNodePtr& fontNode);

    // Positions are written for the glyph bytes only and the list never shrinks; the box size, when asked
    // for, is the whole text's.
    void calculateGlyphsPositions(std::string_view text, Fw::AlignmentFlag align, std::vector<Point>& positions,
                                  Size* textBoxSize = nullptr) const;
    Size calculateTextRectSize(std::string_view text) const;

    // The positions and box size passed to the quad producers must come from calculateGlyphsPositions of the
    // same text with this font. Glyphs are clipped to the screen rectangle; nothing is made for an invalid
    // rectangle or a font without texture.
    GlyphQuads getDrawTextCoords(std::string_view text, const Size& textBoxSize, Fw::AlignmentFlag align,
                                 const Rect& screenRect, const std::vector<Point>& positions) const;
    // The same, laying the text out first.
    GlyphQuads getDrawTextCoords(std::string_view text, const Rect& screenRect, Fw::AlignmentFlag align) const;
    // Empties the buffer first; sources are moved into the font texture's atlas region when it has one.
    void fillTextCoords(const CoordsBufferPtr& coords, std::string_view text, const Size& textBoxSize,
                        Fw::AlignmentFlag align, const Rect& screenRect, const std::vector<Point>& positions) const;
    // One buffer per distinct colour of the runs, in no particular order.
    void fillTextColorCoords(ColoredCoordsBuffers& colorCoords, std::string_view text, const TextColorRuns& colors,
                             const Size& textBoxSize, Fw::AlignmentFlag align, const Rect& screenRect,
                             const std::vector<Point>& positions) const;
    // Records the glyphs into the current draw pool.
    void drawText(std::string_view text, const Rect& screenRect, const Color& color, Fw::AlignmentFlag align);
    // From the point to the screen's bottom-right pixel, top-left aligned.
    void drawText(std::string_view text, const Point& startPos, const Color& color);

    // A copy of the text with line breaks (and hyphens, by the options) inserted so that each line fits the
    // width; the runs' start indices follow the inserted bytes.
    std::string wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options = {},
                         TextColorRuns* colors = nullptr) const;

    // The font texture's region in the atlas of the pool the calling thread records; null when it has none.
    const AtlasRegion* getAtlasRegion() const;
    // Measures each glyph cell from the first glyph on: one more than the rightmost column with a pixel of
    // non-zero alpha, the full cell width when the cell is empty.
    void calculateGlyphsWidthsAutomatically(const Image& image, const Size& glyphSize);

    // The TrueType loader and tests build fonts through these.
    void setGlyphHeight(int height) { m_glyphHeight = height; }
    void setFirstGlyph(int glyph) { m_firstGlyph = glyph; }
    void setYOffset(int offset) { m_yOffset = offset; }
    void setGlyphSpacing(const Size& spacing) { m_glyphSpacing = spacing; }
    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }
    void setGlyph(uint8_t glyph, const Rect& textureRect, const Size& size, const Point& offset, int advance);

    const std::string& getName() const { return m_name; }
    int getGlyphHeight() const { return m_glyphHeight; }
    int getFirstGlyph() const { return m_firstGlyph; }
    int getYOffset() const { return m_yOffset; }
    const Size& getGlyphSpacing() const { return m_glyphSpacing; }
    const TexturePtr& getTexture() const { return m_texture; }
    const Rect& getGlyphTextureRect(uint8_t glyph) const { return m_glyphsTextureCoords[glyph]; }
    const Size& getGlyphSize(uint8_t glyph) const { return m_glyphsSize[glyph]; }
    const Point& getGlyphOffset(uint8_t glyph) const { return m_glyphsOffset[glyph]; }
    int getGlyphAdvance(uint8_t glyph) const { return m_glyphsAdvance[glyph]; }
    const std::array<Size, kGlyphCount>& getGlyphsSize() const { return m_glyphsSize; }
    const std::array<int, kGlyphCount>& getGlyphsAdvance() const { return m_glyphsAdvance; }

private:
    // Where the texture's pixels start in its atlas layer; (0, 0) outside an atlas.
    Point getAtlasOffset() const;
    void buildGlyphTables(int spaceWidth, const Size& glyphSize);

    std::string m_name;
    int m_glyphHeight = 0;
    int m_firstGlyph = 0;
    int m_yOffset = 0;
    Size m_glyphSpacing{-1, -1};
    TexturePtr m_texture;
    std::array<Rect, kGlyphCount> m_glyphsTextureCoords{};
    std::array<Size, kGlyphCount> m_glyphsSize{};
    std::array<Point, kGlyphCount> m_glyphsOffset{};
    std::array<int, kGlyphCount> m_glyphsAdvance{};
};
