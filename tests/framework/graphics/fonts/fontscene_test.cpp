#include "fontfiletest.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/framebufferscreenshot.h"
#include "support/referenceimage.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class FontSceneTest : public FontFileTest
{
protected:
    void SetUp() override
    {
        FontFileTest::SetUp();
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        // The demo's glyph sheets, as the program ships them.
        const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
        const std::filesystem::path fonts = std::filesystem::path(sourceDir ? sourceDir : ".") / "data" / "fonts";
        std::filesystem::copy(fonts, m_temp / "work" / "fonts", std::filesystem::copy_options::recursive);
        copySquareFont("squares.ttf", "fonts/squares.ttf");
        g_drawPool.init();
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        FontFileTest::TearDown();
    }
};

// Text of the demo's bitmap fonts and of a stroked TrueType font drawn by the legacy path into the interface
// pool's framebuffer, saved through its screenshot and compared with the picture a person looked at.
TEST_F(FontSceneTest, TheSceneMatchesItsReference)
{
    ASSERT_TRUE(g_fonts.importFont("/fonts/sans-11"));
    ASSERT_TRUE(g_fonts.importFont("/fonts/mono-11"));
    const std::string squares = g_fonts.importTTFFont("/fonts/squares.ttf", 12, 1, Color(255, 64, 0, 255));
    ASSERT_EQ(squares, "squares_12_s1_ff4000ff");
    const BitmapFontPtr sans = g_fonts.getFont("sans-11");
    const BitmapFontPtr mono = g_fonts.getFont("mono-11");

    CachedText centred;
    centred.setFont(g_fonts.getFont(squares));
    centred.setText("A/A");

    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    foreground.resize(Size(160, 80));
    g_drawPool.preDraw(
        DrawPoolType::FOREGROUND,
        [&] {
            sans->drawText("Velmo: fonts & text", Rect(4, 4, 152, 16), Color::white, Fw::AlignTopLeft);
            mono->drawText("mono 0123", Point(4, 20), Color(255, 220, 80, 255));
            // Latin-1 bytes, wrapped into two lines and centred in a framed box.
            const std::string wrapped = sans->wrapText("K\xF6ln, \xC6r\xF8 and \xD8resund", 90);
            g_drawPool.addBoundingRect(Rect(4, 36, 100, 32), Color(90, 90, 140, 255), 1);
            sans->drawText(wrapped, Rect(4, 36, 100, 32), Color(160, 255, 160, 255), Fw::AlignCenter);
            // Cut by the right edge of its rectangle.
            sans->drawText("clipped", Rect(110, 40, 24, 14), Color::white, Fw::AlignTopLeft);
            centred.draw(Rect(110, 56, 46, 20), Color::white);
        },
        {}, Rect(), Rect(), Color(30, 30, 60, 255));
    g_drawPool.draw();

    const ImagePtr picture = screenshotOf(*foreground.getFrameBuffer(), "fonts.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "framework/graphics/fonts", "font_scene", 2), "");
}

} // namespace
