#include "framework/graphics/png/pngwriter.h"
#include "support/fonts/squarefonts.h"
#include "support/referenceimage.h"
#include "uiscenetesting.h"

#include <sstream>
#include <vector>

namespace {

// A 12x12 frame, 0xAABBGGRR: orange 4x4 corners, light edges and a 4x4 centre of dark 2x2 checks, so that the
// tiling of the edges and the centre shows.
std::string framePng()
{
    constexpr uint32_t corner = 0xff00a0ff;
    constexpr uint32_t edge = 0xffd0b0a0;
    constexpr uint32_t darkCheck = 0xff402018;
    constexpr uint32_t lightCheck = 0xff805030;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool innerX = x >= 4 && x < 8;
            const bool innerY = y >= 4 && y < 8;
            if (innerX && innerY)
                pixels.push_back(((x / 2 + y / 2) % 2) != 0 ? lightCheck : darkCheck);
            else
                pixels.push_back(innerX || innerY ? edge : corner);
        }
    }
    std::ostringstream out;
    savePNG(out, 12, 12, 4, reinterpret_cast<const uint8_t*>(pixels.data()));
    return out.str();
}

class WidgetImageScene : public UISceneTest
{
protected:
    WidgetImageScene() : UISceneTest({120, 80}) {}
};

// A nine-slice frame over the whole screen with a label in a TrueType font and one in the demo's bitmap font.
TEST_F(WidgetImageScene, ANineSliceFrameWithTwoLabelsLooksAsItsReference)
{
    work("images/frame.png", framePng());
    copySquareFont(m_temp / "work", "squares.ttf", "fonts/squares.ttf");

    const auto frame = g_ui.loadUIFromString(R"(
UIWidget
  id: frame
  size: 120 80
  image-source: /images/frame.png
  image-border: 4

  UIWidget
    id: ttf
    pos: 10 12
    color: #ffffff
    ttf-font: /fonts/squares.ttf
    ttf-font-size: 12
    text-align: top left
    text-auto-resize: true
    text: TTF Aa

  UIWidget
    id: bitmap
    pos: 10 44
    color: #f0f0a0
    text-align: top left
    text-auto-resize: true
    text: Bitmap font
)",
                                             root());
    ASSERT_TRUE(frame);
    poll();
    ASSERT_EQ(frame->getChildById("ttf")->getFont(), "squares_12");

    const ImagePtr picture = screen();
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "framework/ui", "nine_slice_with_labels", 2), "");
}

} // namespace
