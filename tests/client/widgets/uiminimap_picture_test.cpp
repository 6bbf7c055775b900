#include "client/map/minimap.h"
#include "client/map/satellitemap.h"
#include "client/widgets/uiminimap.h"
#include "framework/graphics/image.h"
#include "framework/ui/interfacescreenshot.h"
#include "gamewidgettesting.h"
#include "support/referenceimage.h"
#include "support/satellitechunks.h"

namespace {

constexpr Size kMinimapScreen{96, 96};

// A minimap widget filling a small screen, drawn from each of its three sources, read back through the
// interface pool's screenshot.
class MinimapPicture : public GameWidgetTest
{
protected:
    MinimapPicture() : GameWidgetTest(kMinimapScreen) {}

    void SetUp() override
    {
        GameWidgetTest::SetUp();
        g_minimap.init();
        minimap = std::dynamic_pointer_cast<UIMinimap>(g_ui.loadUIFromString(R"(
UIMinimap
  size: 96 96
  color: #102030
)",
                                                                             root()));
        ASSERT_TRUE(minimap);
    }
    void TearDown() override
    {
        minimap.reset();
        g_satelliteMap.clear();
        g_minimap.terminate();
        GameWidgetTest::TearDown();
    }

    // The RGBA word (red in the low byte) of the screenshot's pixel.
    static uint32_t pixel(const Image& image, int x, int y)
    {
        const uint8_t* p = image.getPixelData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
        return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
    }

    std::shared_ptr<UIMinimap> minimap;
};

// The dark blue-grey background of the widget's colour; over it the block of 64 x 64 tiles around the camera, black
// where no tile has a colour, with a light square of remembered tiles, 20 tiles a side, in the middle.
TEST_F(MinimapPicture, TheRememberedTiles)
{
    for (int y = 990; y < 1010; ++y)
        for (int x = 990; x < 1010; ++x)
            g_minimap.getBlock({x, y, 7})->getTile({x, y, 7}) = MinimapTile{1, 215, 10};
    minimap->setCameraPosition({1000, 1000, 7});
    minimap->setSatelliteMode(true);
    poll();
    const ImagePtr picture = interfaceScreenshot("minimap_tiles.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixel(*picture, 2, 2), Color(0x10, 0x20, 0x30, 255).rgba());
    EXPECT_EQ(pixel(*picture, 47, 47), Color::from8bit(215).rgba());
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "minimap_tiles", 2), "");
}

// Four quadrants of a satellite picture: red top left, green top right, blue bottom left, yellow bottom right.
TEST_F(MinimapPicture, TheSatelliteChunks)
{
    m_temp.write("work/sat/satellite-64-0-0-7-a.bmp.lzma", chunkFile(writeBmp({}, [](int x, int y) -> uint32_t {
                     if (y < 48) return x < 48 ? 0xFFC03030 : 0xFF30C030;
                     return x < 48 ? 0xFF3030C0 : 0xFFC0C030;
                 })));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 1);
    minimap->setCameraPosition({96, 96, 7});
    minimap->setZoom(-1);
    minimap->setSatelliteMode(true);
    poll();
    const ImagePtr picture = interfaceScreenshot("minimap_satellite.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixel(*picture, 10, 10), 0xFF3030C0u);
    EXPECT_EQ(pixel(*picture, 80, 10), 0xFF30C030u);
    EXPECT_EQ(pixel(*picture, 10, 80), 0xFFC03030u);
    EXPECT_EQ(pixel(*picture, 80, 80), 0xFF30C0C0u);
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "minimap_satellite", 2), "");
}

// Pre-rendered minimap chunk of floor 8: a light grey left half and a dark grey right half.
TEST_F(MinimapPicture, TheStaticMinimapChunks)
{
    m_temp.write("work/sat/minimap-64-0-0-8-a.bmp.lzma",
                 chunkFile(writeBmp({}, [](int x, int) -> uint32_t { return x < 48 ? 0xFFA0A0A0 : 0xFF404040; })));
    ASSERT_EQ(g_satelliteMap.loadDirectory("/sat"), 1);
    minimap->setCameraPosition({96, 96, 8});
    minimap->setZoom(-1);
    minimap->setUseStaticMinimap(true);
    poll();
    const ImagePtr picture = interfaceScreenshot("minimap_static.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixel(*picture, 10, 50), 0xFFA0A0A0u);
    EXPECT_EQ(pixel(*picture, 80, 50), 0xFF404040u);
    EXPECT_EQ(compareWithReference(*picture, "client/widgets", "minimap_static", 2), "");
}

} // namespace
