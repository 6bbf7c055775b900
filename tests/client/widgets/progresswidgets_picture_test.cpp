#include "client/widgets/progresswidgetslua.h"
#include "framework/ui/interfacescreenshot.h"
#include "support/referenceimage.h"
#include "widgetpicturetest.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A progress widget over a patch of colour.
class ProgressWidgetPicture : public WidgetPictureTest
{
protected:
    ProgressWidgetPicture() : WidgetPictureTest({64, 48}) {}

    void SetUp() override
    {
        WidgetPictureTest::SetUp();
        registerProgressWidgetsLuaFunctions();
    }

    // The layout's widget on a 64x48 panel of dark blue with an orange square under the widget.
    ImagePtr screenOf(const std::string& widgetLayout)
    {
        const std::string layout = "UIWidget\n"
                                   "  size: 64 48\n"
                                   "  background-color: #203040\n"
                                   "  UIWidget\n"
                                   "    pos: 8 4\n"
                                   "    size: 40 40\n"
                                   "    background-color: #d08030\n" +
                                   widgetLayout;
        const auto panel = g_ui.loadUIFromString(layout, root());
        if (!panel) return nullptr;
        poll();
        return interfaceScreenshot("progress.png");
    }
};

// At 30 percent the wipe has uncovered the wedge from twelve o'clock clockwise to a little past three; the
// rest of the square lies under the translucent dark cover, inside a light border.
TEST_F(ProgressWidgetPicture, ARectangleThirtyPercentThroughItsCountdown)
{
    const ImagePtr picture = screenOf("  UIProgressRect\n"
                                      "    pos: 8 4\n"
                                      "    size: 40 40\n"
                                      "    background-color: #000000b0\n"
                                      "    border-width: 1\n"
                                      "    border-color: #e0e0e0\n"
                                      "    show-time: false\n"
                                      "    percent: 30\n");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "progress_rect_30", 2), "");
}

// A gauge of 300 degrees, open at the bottom: two thirds of it filled in green clockwise from seven o'clock,
// the rest in the grey track, all edged in white, the edge closing across both ends.
TEST_F(ProgressWidgetPicture, ARingTwoThirdsFilledOverItsTrack)
{
    const ImagePtr picture = screenOf("  UIProgressArc\n"
                                      "    pos: 8 4\n"
                                      "    size: 40 40\n"
                                      "    total-span: 300\n"
                                      "    start-angle: 210\n"
                                      "    percent: 66\n"
                                      "    ring-thickness: 8\n"
                                      "    fill-color: #40c040\n"
                                      "    empty-track: true\n"
                                      "    track-color: #808080\n"
                                      "    arc-border: true\n"
                                      "    arc-border-color: #ffffff\n");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "progress_arc_66", 2), "");
}

// An 8x8 frame one pixel wide in cyan, open in the middle, drawn over the whole widget without smoothing: a
// five-pixel frame around what the widget draws beneath its image.
std::string cyanFramePng()
{
    constexpr uint32_t kCyan = 0xffffff00, kClear = 0;
    std::vector<uint32_t> pixels(64, kClear);
    for (int i = 0; i < 8; ++i)
        pixels[i] = pixels[56 + i] = pixels[i * 8] = pixels[i * 8 + 7] = kCyan;
    std::ostringstream out;
    savePNG(out, 8, 8, 4, reinterpret_cast<const uint8_t*>(pixels.data()));
    return out.str();
}

// Both widgets draw their image over the wipe or the ring, as every widget does.
TEST_F(ProgressWidgetPicture, TheWidgetsDrawTheirImageOverTheirProgress)
{
    work("images/frame.png", cyanFramePng());
    const std::string image = "    image-source: /images/frame.png\n"
                              "    image-smooth: false\n";
    struct Case
    {
        const char* widget;
        const char* reference;
    };
    for (const Case& c : {
             Case{"  UIProgressRect\n"
                  "    pos: 8 4\n"
                  "    size: 40 40\n"
                  "    background-color: #000000b0\n"
                  "    show-time: false\n"
                  "    percent: 30\n",
                  "progress_rect_30_image"},
             Case{"  UIProgressArc\n"
                  "    pos: 8 4\n"
                  "    size: 40 40\n"
                  "    percent: 66\n"
                  "    ring-thickness: 8\n"
                  "    fill-color: #40c040\n",
                  "progress_arc_66_image"},
         }) {
        const ImagePtr picture = screenOf(c.widget + image);
        ASSERT_TRUE(picture) << c.reference;
        EXPECT_EQ(compareWithReference(*picture, "client/widgets", c.reference, 2), "") << c.reference;
        root()->destroyChildren();
    }
}

} // namespace
