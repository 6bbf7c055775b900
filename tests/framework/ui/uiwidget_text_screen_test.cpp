/*
 * Draws three kinds of label into a 96 by 64 screen and compares the picture with a stored
 * reference image. The fixture first puts the TrueType font file into the work directory; the test
 * then loads the panel from its markup, fills in the coloured line, polls and takes the picture.
 */
#include "support/fonts/squarefonts.h"
#include "support/referenceimage.h"
#include "uiscenetesting.h"

namespace {

constexpr Size kLabelsScreen{96, 64};

// A bitmap-font label, a TrueType label with an outline, and a coloured line with an underlined span, as the
// interface pool draws them.
constexpr const char* kLabels = R"(
UIWidget
  id: panel
  size: 96 64
  background-color: #203040

  UIWidget
    id: bitmap
    pos: 4 4
    color: #f0f0a0
    text-align: top left
    text-auto-resize: true
    text: Velmo 11

  UIWidget
    id: trueType
    pos: 4 22
    color: #80e080
    text-align: top left
    text-auto-resize: true
    ttf-font: /fonts/squares.ttf
    ttf-font-size: 10
    ttf-stroke: 1 #c03030
    text: A/B

  UIWidget
    id: colored
    pos: 4 42
    size: 88 16
    text-align: top left
)";

class WidgetTextScreen : public UISceneTest
{
protected:
    WidgetTextScreen() : UISceneTest(kLabelsScreen) {}

    void SetUp() override
    {
        UISceneTest::SetUp();
        // Has to happen before the markup is loaded, because the trueType label names this font
        // file.
        copySquareFont(m_temp / "work", "squares.ttf", "fonts/squares.ttf");
    }
};

TEST_F(WidgetTextScreen, BitmapTrueTypeAndColouredLabelsLookAsTheirReference)
{
    const auto panel = g_ui.loadUIFromString(kLabels, root());
    ASSERT_TRUE(panel);
    const auto colored = panel->getChildById("colored");
    // The font's name is built from the file name, the size 10, the stroke width 1 and the stroke
    // colour with its alpha.
    ASSERT_EQ(panel->getChildById("trueType")->getFont(), "squares_10_s1_c03030ff");
    colored->setEventListener(EVENT_TEXT_CLICK);
    // The braces hold a piece of text and its colour, here a clickable span in orange; the words
    // around them take the widget colour.
    colored->setColoredText("go {[text-event]north[/text-event], #ff8040} now");
    poll();

    const ImagePtr picture = screen();
    ASSERT_TRUE(picture);
    // An empty string means that the picture matches, so on a failure the returned text appears in
    // the test output.
    EXPECT_EQ(compareWithReference(*picture, "framework/ui", "widget_text_labels", 2), "");
}

} // namespace
