/*
 * Drives the font manager through its script bindings on font files placed in a work directory,
 * and checks that clearing from script is visible from C++ too. The fixture starts the script
 * environment before the font graphics and stops them in reverse order.
 */
#include "fontfiletest.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "support/fonts/squarefonts.h"
#include "support/scriptfixture.h"

#include <gtest/gtest.h>

namespace {

class FontManagerLuaTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startFontGraphics();
    }
    void TearDown() override
    {
        stopFontGraphics();
        ScriptTest::TearDown();
    }
};

TEST_F(FontManagerLuaTest, ScriptsImportCheckAndClearFonts)
{
    // 128 / 8 by 140 / 10 gives 16 columns and 14 rows: 224 cells, as many as the codes 32 to 255.
    file("fonts/sheet.png", glyphSheetPng(Size(128, 140), {}));
    file("fonts/demo.mwfont", "Font\n  name: demo\n  texture: sheet\n  height: 9\n  glyph-size: 8 10\n");
    copySquareFont(m_temp / "work", "squares.ttf", "fonts/squares.ttf");

    EXPECT_EQ(eval("g_fonts.importFont('/fonts/demo')"), "true");
    EXPECT_EQ(eval("g_fonts.fontExists('demo')"), "true");
    // A TrueType file through importFont is rasterised at 12 pixels.
    EXPECT_EQ(eval("g_fonts.importFont('/fonts/squares.ttf')"), "true");
    EXPECT_EQ(eval("g_fonts.fontExists('squares_12')"), "true");
    EXPECT_EQ(eval("g_fonts.importFontWithSize('/fonts/squares.ttf', 18)"), "true");
    EXPECT_EQ(eval("g_fonts.fontExists('squares_18')"), "true");
    EXPECT_EQ(eval("g_fonts.importFont('/fonts/missing')"), "false");

    run("g_fonts.clearFonts()");
    EXPECT_EQ(eval("g_fonts.fontExists('demo')"), "false");
    EXPECT_FALSE(g_fonts.getDefaultFont());
}

} // namespace
