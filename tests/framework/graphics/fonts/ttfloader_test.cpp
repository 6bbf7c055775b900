/*
 * Checks the TrueType loader on small square fonts whose metrics are simple enough to work out by
 * hand. Tests that load a font first copy it into the work directory, load it through the
 * fixture's helper, and then read names, glyph tables and atlas pixels from the returned font.
 * Failing loads return no font, so those tests also capture the log and search it for the reason.
 * The last test renders a glyph with a FreeType library of its own and compares it with the atlas.
 */
#include "fontfiletest.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/ttfloader.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include <optional>
#include FT_FREETYPE_H

namespace {

// The square fonts at 20 px: squares of 10 x 10 two pixels right of the origin with advances of 14, a
// triangle for "/", a space of advance 10 and no outline; ascender 16, line height 20.
class TTFLoaderTest : public FontFileTest
{
protected:
    // The default size of 20 is the one the metrics above hold for; a test using another size has
    // to work out its own numbers.
    static BitmapFontPtr load(const std::string& file, int size = 20, int strokeWidth = 0,
                              const Color& strokeColor = Color::black)
    {
        return TTFLoader::load(file, size, strokeWidth, strokeColor);
    }
};

TEST_F(TTFLoaderTest, NamesFollowTheFileSizeAndStroke)
{
    copySquareFont("squares.ttf", "sans.ttf");
    copySquareFont("squares.ttf", "sans.TTF");
    struct Case
    {
        std::string file;
        int strokeWidth;
        Color strokeColor;
        std::string name;
    };
    // The colour is part of the name only with a stroke: red with a width of 0 still gives
    // "sans_11", while a width of 2 adds "_s2_" and the colour as eight hex digits, alpha last.
    // The extension never shows, in either case.
    for (const Case& c : {Case{"sans", 0, Color::black, "sans_11"}, Case{"sans.TTF", 0, Color::black, "sans_11"},
                          Case{"sans.ttf", 2, Color(255, 0, 0, 255), "sans_11_s2_ff0000ff"},
                          Case{"sans", 1, Color(0, 0, 0, 255), "sans_11_s1_000000ff"},
                          Case{"sans", 0, Color(255, 0, 0, 255), "sans_11"}}) {
        const BitmapFontPtr font = load(c.file, 11, c.strokeWidth, c.strokeColor);
        ASSERT_TRUE(font) << c.file;
        EXPECT_EQ(font->getName(), c.name);
    }
    // A dot in a folder name counts as the start of the extension, so "/fonts/x.y/sans" is cut to
    // "/fonts/x" and named "x".
    EXPECT_EQ(TTFLoader::fontName("/fonts/x.y/sans", 14, 2, Color(255, 0, 0, 255)), "x_14_s2_ff0000ff");
    // Backslashes separate folders as well, whatever platform the test runs on.
    EXPECT_EQ(TTFLoader::fontName("C:\\fonts\\mono.otf", 9, 0, Color::black), "mono_9");
}

TEST(TTFLoaderNames, ANameGivesBackTheBaseNameAndSizeItWasMadeFrom)
{
    struct Case
    {
        std::string name;
        // Empty when the name carries no size.
        std::optional<std::pair<std::string, int32_t>> sized;
    };
    const std::pair<std::string, int32_t> sans14{"sans", 14};
    // A stroke suffix is skipped, and the size is then what follows the last remaining underscore,
    // so base names keep their own: "my_serif_12_s1_000000ff" gives "my_serif" and 12, and its
    // "_s" is not taken for a stroke. The number is read leniently, so " +12px" is 12, but at
    // least one digit is needed: "sans_" and "sans_big" have no size.
    for (const Case& c : {Case{TTFLoader::fontName("sans.ttf", 14, 0, Color::black), sans14},
                          Case{TTFLoader::fontName("sans.ttf", 14, 2, Color(255, 0, 0, 255)), sans14},
                          Case{"my_font_9", std::pair<std::string, int32_t>{"my_font", 9}},
                          Case{"dejavu_sans_9", std::pair<std::string, int32_t>{"dejavu_sans", 9}},
                          Case{TTFLoader::fontName("my_serif", 12, 1, Color::black),
                               std::pair<std::string, int32_t>{"my_serif", 12}},
                          Case{"sans_ +12px", std::pair<std::string, int32_t>{"sans", 12}},
                          Case{"sans", std::nullopt}, Case{"sans_", std::nullopt}, Case{"sans_big", std::nullopt}})
        EXPECT_EQ(TTFLoader::sizedFontName(c.name), c.sized) << c.name;
}

TEST_F(TTFLoaderTest, FilesAreLookedForInTheFontFolders)
{
    copySquareFont("squares.ttf", "data/fonts/ttf/deep.ttf");
    // The bare name is found without its folder or extension.
    EXPECT_TRUE(load("deep"));
    EXPECT_TRUE(load("/data/fonts/ttf/deep.ttf"));

    // A path from the root is looked up there only.
    BitmapFontPtr font;
    const std::string log = logOf([&] { font = load("/deep"); });
    EXPECT_FALSE(font);
    EXPECT_NE(log.find("ERROR: TTF font file not found: /deep (searched in /data/fonts/ and other locations)"),
              std::string::npos)
        << log;
}

TEST_F(TTFLoaderTest, FailuresAreLoggedAndLoadNothing)
{
    work("broken.ttf", "not a font at all");
    work("empty.ttf", "");
    // This font is valid, so the cases that use it can fail only for their size or, at the end,
    // for the closed library.
    copySquareFont("squares.ttf", "squares.ttf");
    struct Case
    {
        std::string file;
        int size;
        std::string line;
    };
    // Each line is searched for as a part of the log, so the size cases can stop in the middle of
    // their message.
    for (const Case& c : {Case{"broken", 20,
                               "ERROR: Failed to load TTF font: broken: FreeType says \"invalid stream "
                               "operation\"; is it a TrueType or OpenType font file?"},
                          Case{"empty", 20, "ERROR: Failed to read TTF file: empty"},
                          Case{"nowhere", 20, "ERROR: TTF font file not found: nowhere"},
                          // FreeType would take these as huge sizes, whose glyph grid no texture could hold.
                          Case{"squares", 0, "ERROR: Failed to set font size: squares (a size of 0 px"},
                          Case{"squares", -20, "ERROR: Failed to set font size: squares (a size of -20 px"},
                          Case{"squares", 100000, "ERROR: Failed to set font size: squares (a size of 100000 px"}}) {
        BitmapFontPtr font;
        const std::string log = logOf([&] { font = load(c.file, c.size); });
        EXPECT_FALSE(font) << c.file;
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }

    // Comes last because any load after it in this test would fail for want of the library, hiding
    // the reason that is being checked.
    TTFLoader::terminate();
    BitmapFontPtr font;
    const std::string log = logOf([&] { font = load("squares"); });
    EXPECT_FALSE(font);
    EXPECT_NE(log.find("ERROR: FreeType library not initialized. Call TTFLoader::init() first"), std::string::npos);
}

TEST_F(TTFLoaderTest, TheGlyphTablesLayOutLikeABitmapFont)
{
    copySquareFont("squares.ttf", "squares.ttf");
    const BitmapFontPtr font = load("squares");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getName(), "squares_20");
    EXPECT_EQ(font->getFirstGlyph(), 32);
    EXPECT_EQ(font->getYOffset(), 0);
    EXPECT_EQ(font->getGlyphHeight(), 20);
    EXPECT_EQ(font->getGlyphSpacing(), Size(0, 0));

    // Cells of 12 x 12: "A" (65) in column 1, row 4; its top is 6 below the ascender line.
    EXPECT_EQ(font->getGlyphSize('A'), Size(10, 10));
    // 65 is 4 x 16 + 1, so with cells of 12 the left edge is 1 x 12 = 12 and the top 4 x 12 = 48.
    // The rectangle covers the 10 x 10 outline only, not the two spare pixels of the cell.
    EXPECT_EQ(font->getGlyphTextureRect('A'), Rect(12, 48, 10, 10));
    EXPECT_EQ(font->getGlyphOffset('A'), Point(2, 6));
    EXPECT_EQ(font->getGlyphAdvance('A'), 14);
    // The space draws nothing and keeps its advance.
    EXPECT_EQ(font->getGlyphSize(' '), Size(0, 0));
    // An empty glyph has no valid rectangle in the atlas, though it still moves the pen.
    EXPECT_FALSE(font->getGlyphTextureRect(' ').isValid());
    EXPECT_EQ(font->getGlyphAdvance(' '), 10);
    EXPECT_EQ(font->getGlyphSize('\n'), Size(1, 20));
    EXPECT_EQ(font->getGlyphAdvance(127), 1);
    EXPECT_EQ(font->getGlyphSize(5), Size(0, 0));

    ASSERT_TRUE(font->getTexture());
    // 16 cells of 12 pixels make 192 each way, room for all 256 codes, including those below 32
    // that stay empty.
    EXPECT_EQ(font->getTexture()->getSize(), Size(192, 192));
    EXPECT_TRUE(font->getTexture()->isSmooth());
    // The advances add up to 14 + 10 + 14 = 38, and one line is 20 high.
    EXPECT_EQ(font->calculateTextRectSize("A A"), Size(38, 20));
}

TEST_F(TTFLoaderTest, AGlyphAboveTheAscenderMovesTheTextDown)
{
    copySquareFont("towering.ttf", "towering.ttf");
    const BitmapFontPtr font = load("towering");
    ASSERT_TRUE(font);
    // "^" rises to 20 over an ascender of 16.
    EXPECT_EQ(font->getYOffset(), 4);
    EXPECT_EQ(font->getGlyphHeight(), 20);
    EXPECT_EQ(font->getGlyphOffset('^'), Point(2, 0));
    EXPECT_EQ(font->getGlyphOffset('A'), Point(2, 10));
}

TEST_F(TTFLoaderTest, AStrokeWidensEveryAdvanceByItsWidth)
{
    copySquareFont("squares.ttf", "squares.ttf");
    const BitmapFontPtr plain = load("squares");
    const BitmapFontPtr stroked = load("squares", 20, 2, Color(255, 0, 0, 255));
    ASSERT_TRUE(plain && stroked);
    // Starts after the space, so the loop makes no claim about the space's advance under a stroke.
    for (int glyph = 33; glyph < 256; ++glyph) {
        // 127 has the fixed advance of 1 in every font.
        if (glyph == 127) continue;
        EXPECT_EQ(stroked->getGlyphAdvance(static_cast<uint8_t>(glyph)),
                  plain->getGlyphAdvance(static_cast<uint8_t>(glyph)) + 2)
            << glyph;
    }
    // The outline grows the square by the stroke on every side, the plain square sits inside it in white.
    const Rect outline = stroked->getGlyphTextureRect('A');
    // 10 + 2 x 2 = 14: the stroke of 2 is added on both sides.
    EXPECT_EQ(outline.size(), Size(14, 14));
    // The pixels come from the image the texture still holds in memory, so nothing is read back
    // from the graphics card.
    const Image& pixels = *stroked->getTexture()->getPendingImage();
    const auto pixelAt = [&](int x, int y) {
        const uint8_t* at = pixels.getPixelData() + (static_cast<size_t>(y) * pixels.getWidth() + x) * 4;
        return Color(at[0], at[1], at[2], at[3]);
    };
    // Of the 14 pixels across, 0 and 1 are stroke, 2 to 11 the square, 12 and 13 stroke again. The
    // middle (7) is therefore white and the top row red.
    EXPECT_EQ(pixelAt(outline.x1 + 7, outline.y1 + 7), Color::white);
    EXPECT_EQ(pixelAt(outline.x1 + 7, outline.y1), Color(255, 0, 0, 255));
}

// The atlas holds what FreeType itself renders for the glyph: its coverage as alpha over white.
TEST_F(TTFLoaderTest, GlyphPixelsAreFreeTypesOwnRendering)
{
    copySquareFont("squares.ttf", "squares.ttf");
    const BitmapFontPtr font = load("squares", 20);
    ASSERT_TRUE(font);

    // A separate library and face, opened from the source font itself, keep the expected bitmap
    // independent of the loader.
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    const std::string path = std::string(MARLWICK_SQUARE_FONT_DIR) + "/squares.ttf";
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    // A width of 0 means the same as the height. The 20 has to match the size passed to the
    // loader, or the two bitmaps would differ.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 20), 0);
    ASSERT_EQ(FT_Load_Char(face, '/', FT_LOAD_DEFAULT), 0);
    ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;

    const Rect rect = font->getGlyphTextureRect('/');
    // Must hold before the loops, which index FreeType's buffer by the atlas rectangle's size.
    ASSERT_EQ(rect.size(), Size(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)));
    const Image& atlas = *font->getTexture()->getPendingImage();
    int partial = 0;
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            // Rows are pitch bytes apart, which may be more than the bitmap's width.
            const uint8_t coverage = bitmap.buffer[y * bitmap.pitch + x];
            const uint8_t* pixel =
                atlas.getPixelData() + (static_cast<size_t>(rect.y1 + y) * atlas.getWidth() + rect.x1 + x) * 4;
            ASSERT_EQ(pixel[3], coverage) << x << "," << y;
            // The colour stays at 255 even where the coverage is 0; only alpha carries the shape.
            ASSERT_EQ(pixel[0], 255);
            if (coverage != 0 && coverage != 255) ++partial;
        }
    }
    // The diagonal is anti-aliased, so the comparison covers more than full and empty pixels.
    EXPECT_GT(partial, 0);
    // The bitmap belongs to the face's glyph slot, so the face can go only after the last
    // comparison, and before its library.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
