/*
 * Exercises the font registry g_fonts: which import becomes the default or the widget font, what a
 * second import of a name replaces, which loader a file name picks and what an unknown name gives.
 * The fixture supplies a blank sheet and a TrueType file; a test writes its descriptions with
 * bitmapFont before importing them. The registry is global and some tests count its fonts, so they
 * rely on the fixture starting and stopping the graphics around each test.
 */
#include "fontfiletest.h"
#include "framework/graphics/textures/texture.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class FontManagerTest : public FontFileTest
{
protected:
    void SetUp() override
    {
        FontFileTest::SetUp();
        work("fonts/sheet.png", glyphSheetPng(Size(128, 140), {}));
        copySquareFont("squares.ttf", "fonts/squares.ttf");
    }

    // A `.mwfont` description of the name; flags are extra lines such as "default: true".
    void bitmapFont(const std::string& name, const std::string& flags = "", int fixedWidth = 6) const
    {
        // `flags` lands at the end of the Font node, so each extra line needs its two spaces of
        // indent and its newline. As the sheet is blank, the fixed width is what tells two
        // versions of a font apart.
        work("fonts/" + name + ".mwfont", "Font\n  name: " + name + "\n  texture: sheet\n  height: 9\n" +
                                              "  glyph-size: 8 10\n  fixed-glyph-width: " + std::to_string(fixedWidth) +
                                              "\n" + flags);
    }

    static std::string nameOf(const BitmapFontPtr& font) { return font ? font->getName() : "none"; }
};

struct DefaultsCase
{
    const char* name;
    // Files imported in order.
    std::vector<std::string> imports;
    const char* defaultFont;
    const char* widgetFont;
};

class FontManagerDefaultsTest : public FontManagerTest, public testing::WithParamInterface<DefaultsCase>
{
};

TEST_P(FontManagerDefaultsTest, ChoosesTheDefaultsInImportOrder)
{
    bitmapFont("first");
    bitmapFont("second");
    bitmapFont("third");
    bitmapFont("widget", "  widget-default: true\n");
    bitmapFont("main", "  default: true\n  widget-default: true\n");
    for (const std::string& file : GetParam().imports)
        ASSERT_TRUE(g_fonts.importFont(file)) << file;
    EXPECT_EQ(nameOf(g_fonts.getDefaultFont()), GetParam().defaultFont);
    EXPECT_EQ(nameOf(g_fonts.getDefaultWidgetFont()), GetParam().widgetFont);
}

// An unmarked bitmap font takes the first empty place: "first" becomes the default, "second" the
// widget font and "third" neither. An import fills at most one of the two places, which is why
// "main" after "first" and "second" replaces the default alone. A `.ttf` imported without a size
// gets 12, hence "squares_12".
INSTANTIATE_TEST_SUITE_P(
    Imports, FontManagerDefaultsTest,
    testing::Values(
        DefaultsCase{
            "FirstIsDefaultSecondIsWidget", {"/fonts/first", "/fonts/second", "/fonts/third"}, "first", "second"},
        DefaultsCase{
            "MarkedWidgetReplacesTheWidgetFont", {"/fonts/first", "/fonts/second", "/fonts/widget"}, "first", "widget"},
        // "default" wins and the same import leaves the widget font, whatever else it says.
        DefaultsCase{
            "MarkedDefaultLeavesTheWidgetFont", {"/fonts/first", "/fonts/second", "/fonts/main"}, "main", "second"},
        DefaultsCase{"MarkedDefaultFirst", {"/fonts/main", "/fonts/first"}, "main", "first"},
        // TrueType imports become the default when there is none and never the widget font.
        DefaultsCase{"TrueTypeFirst", {"/fonts/squares.ttf", "/fonts/first"}, "squares_12", "first"},
        DefaultsCase{"TrueTypeSecond", {"/fonts/first", "/fonts/squares.ttf"}, "first", "none"}),
    [](const testing::TestParamInfo<DefaultsCase>& info) { return std::string(info.param.name); });

TEST_F(FontManagerTest, AReimportReplacesTheRegisteredFontAndHoldersKeepTheOld)
{
    bitmapFont("first");
    ASSERT_TRUE(g_fonts.importFont("/fonts/first"));
    const BitmapFontPtr held = g_fonts.getFont("first");
    bitmapFont("first", "", 4);
    // The path now carries its extension, yet this is the same font: the registry goes by name, so
    // there is still one entry.
    ASSERT_TRUE(g_fonts.importFont("/fonts/first.mwfont"));
    EXPECT_EQ(g_fonts.getFonts().size(), 1u);
    EXPECT_NE(g_fonts.getFont("first"), held);
    EXPECT_EQ(g_fonts.getFont("first")->getGlyphAdvance('a'), 4);
    EXPECT_EQ(held->getGlyphAdvance('a'), 6);
}

TEST_F(FontManagerTest, AFailedReimportLeavesTheOldFontRemoved)
{
    bitmapFont("first");
    ASSERT_TRUE(g_fonts.importFont("/fonts/first"));
    // The name is still there but the height is missing, so the import fails. The old "first" is
    // not kept as a fallback: after the failure its name is gone from the registry.
    work("fonts/first.mwfont", "Font\n  name: first\n  texture: sheet\n");
    EXPECT_FALSE(g_fonts.importFont("/fonts/first"));
    EXPECT_FALSE(g_fonts.fontExists("first"));
}

// Only the end of the file name counts, and its case matters: `a.ttf.mwfont` and `Z.TTF` both go
// to the bitmap font loader.
TEST_F(FontManagerTest, TheFileNameChoosesTheForm)
{
    struct Case
    {
        std::string file;
        const char* logged;
    };
    // Nothing of these exists: the line logged says which loader was asked.
    for (const Case& c : {Case{"/fonts/a.ttf.mwfont", "Unable to load font from file '/fonts/a.ttf.mwfont'"},
                          Case{"/fonts/x.otf", "TTF font file not found: /fonts/x.otf"},
                          Case{"/fonts/y.ttf", "TTF font file not found: /fonts/y.ttf"},
                          Case{"/fonts/Z.TTF", "Unable to load font from file '/fonts/Z.TTF'"}}) {
        const std::string log = logOf([&] { EXPECT_FALSE(g_fonts.importFont(c.file)) << c.file; });
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    const std::string log = logOf([&] { g_fonts.importFont("/fonts/y.ttf"); });
    EXPECT_NE(log.find("ERROR: Failed to load TTF font: /fonts/y.ttf"), std::string::npos) << log;
}

TEST_F(FontManagerTest, TrueTypeImportsUseTheGivenSizeAndReturnTheName)
{
    EXPECT_TRUE(g_fonts.importFontWithSize("/fonts/squares.ttf", 16));
    EXPECT_TRUE(g_fonts.fontExists("squares_16"));
    // The 2 and the colour enter the name, as `s2` and eight hex digits of RGBA, so this font
    // stands beside "squares_16" instead of replacing it.
    EXPECT_EQ(g_fonts.importTTFFont("/fonts/squares.ttf", 16, 2, Color(0, 0, 0, 255)), "squares_16_s2_000000ff");
    EXPECT_EQ(g_fonts.importTTFFont("/fonts/nowhere.ttf", 16, 0, Color::black), "");
    EXPECT_EQ(g_fonts.getFonts().size(), 2u);
}

TEST_F(FontManagerTest, AnUnknownNameLogsAndGivesTheDefaultFont)
{
    bitmapFont("first");
    ASSERT_TRUE(g_fonts.importFont("/fonts/first"));
    BitmapFontPtr font;
    std::string log = logOf([&] { font = g_fonts.getFont("missing"); });
    EXPECT_EQ(font, g_fonts.getDefaultFont());
    EXPECT_NE(log.find("ERROR: font 'missing' not found"), std::string::npos) << log;
    // fontExists is the silent way to ask; getFont logs an error for the same name.
    EXPECT_EQ(logOf([&] { EXPECT_FALSE(g_fonts.fontExists("missing")); }), "");

    // Clearing drops the default as well, so getFont has nothing to fall back on and gives null.
    g_fonts.clearFonts();
    log = logOf([&] { font = g_fonts.getFont("first"); });
    EXPECT_FALSE(font);
    EXPECT_NE(log.find("ERROR: font 'first' not found"), std::string::npos) << log;
    EXPECT_FALSE(g_fonts.getDefaultWidgetFont());
}

// Scripts import fonts on the logic thread: the glyph grid is measured from the image and OpenGL is left to
// the main thread, where the texture is made at its first use.
TEST_F(FontManagerTest, FontsImportedOffTheMainThreadUploadOnIt)
{
    work("fonts/marked.png", glyphSheetPng(Size(128, 140), {{8 + 2, 40, 255}}));
    work("fonts/marked.mwfont", "Font\n  name: marked\n  texture: marked\n  height: 9\n  glyph-size: 8 10\n");
    std::string trueType;
    std::thread logic([&] {
        EXPECT_TRUE(g_fonts.importFont("/fonts/marked"));
        trueType = g_fonts.importTTFFont("/fonts/squares.ttf", 20, 0, Color::black);
    });
    // The thread writes trueType through a reference; joining first lets the loop below read it
    // without a race.
    logic.join();

    for (const std::string& name : {std::string("marked"), trueType}) {
        // The manager still holds the font, so the texture outlives the temporary pointer that
        // getFont returned.
        const TexturePtr& texture = g_fonts.getFont(name)->getTexture();
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->getId(), 0u) << name << " has no OpenGL name before the main thread makes it";
        texture->create();
        EXPECT_NE(texture->getId(), 0u) << name;
    }
    EXPECT_EQ(g_fonts.getFont("marked")->getTexture()->getSize(), Size(128, 140));
    // The one marked pixel is in column 2 of the cell of "a", so the width is 2 + 1 = 3. It was
    // measured during the import, before the texture had an OpenGL name.
    EXPECT_EQ(g_fonts.getFont("marked")->getGlyphSize('a'), Size(3, 9));
    EXPECT_EQ(g_fonts.getFont(trueType)->getTexture()->getSize(), Size(192, 192));
}

} // namespace
