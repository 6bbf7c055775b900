/*
 * Draws one fixed scene into a 96 by 64 frame buffer, reads it back through the frame buffer's
 * screenshot file and compares it with a stored reference picture. The scene goes through plain
 * fills, scaled and tiled textures, the mask program, a blend mode, opacity and a line, in that
 * order. Shapes overlap, so the order of the draws is part of the picture, and each special state
 * is reset before the next step.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "gltesting.h"
#include "support/framebufferscreenshot.h"
#include "support/referenceimage.h"
#include "texturetesting.h"

#include <gtest/gtest.h>

namespace {

class PainterSceneTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        // The screenshot is written as a file, so a write directory has to be set before the test
        // runs.
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
    }

    // The batch has no source rectangle, so it is filled with plain colour even while a texture
    // from an earlier draw is still set.
    static void fill(const Rect& rect, const Color& color)
    {
        CoordsBuffer coords;
        coords.addRect(rect);
        g_painter->setColor(color);
        g_painter->drawCoords(coords);
    }

    static void drawTexture(const TexturePtr& texture, const CoordsBuffer& coords, const Color& color)
    {
        g_painter->setTexture(texture);
        g_painter->setColor(color);
        g_painter->drawCoords(coords);
    }
};

// A small scene of what the painter draws, saved through a frame buffer's screenshot as the program saves
// the map, and compared with the picture a person looked at.
TEST_F(PainterSceneTest, TheSceneMatchesItsReference)
{
    const auto quadrants = std::make_shared<Texture>(imageOf(
        Size(2, 2), {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255), rgba(255, 255, 255, 255)}));
    const auto checker = std::make_shared<Texture>(
        imageOf(Size(4, 4), {rgba(255, 255, 255, 255), rgba(0, 0, 0, 0), rgba(255, 255, 255, 255), rgba(0, 0, 0, 0),
                             rgba(0, 0, 0, 0), rgba(255, 255, 255, 255), rgba(0, 0, 0, 0), rgba(255, 255, 255, 255),
                             rgba(255, 255, 255, 255), rgba(0, 0, 0, 0), rgba(255, 255, 255, 255), rgba(0, 0, 0, 0),
                             rgba(0, 0, 0, 0), rgba(255, 255, 255, 255), rgba(0, 0, 0, 0), rgba(255, 255, 255, 255)}));
    quadrants->create();
    checker->create();

    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->setSmooth(false);
    frameBuffer->resize(Size(96, 64));
    frameBuffer->setColor(Color(30, 30, 60, 255));
    frameBuffer->bind();

    fill(Rect(4, 4, 20, 12), Color(200, 40, 40, 255));
    CoordsBuffer scaled;
    // The four texels are enlarged twelve times, to blocks of 12 by 12 pixels.
    scaled.addRect(Rect(28, 4, 24, 24), Rect(0, 0, 2, 2));
    drawTexture(quadrants, scaled, Color::white);
    CoordsBuffer tiles;
    // The area holds 36 / 4 = 9 tiles across but 22 / 4 = 5.5 down, so the scene also covers a row
    // of tiles that has to be cut.
    tiles.addRepeatedRects(Rect(56, 4, 36, 22), Rect(0, 0, 4, 4));
    drawTexture(checker, tiles, Color(255, 220, 120, 255));

    g_painter->setShaderProgram(g_painter->getTextureMaskProgram());
    CoordsBuffer masked;
    // Each texel becomes a block of 4 by 4 pixels. Opaque ones take the draw colour and
    // transparent ones let the background through, giving a checkerboard without the texture's
    // white.
    masked.addRect(Rect(4, 34, 16, 16), Rect(0, 0, 4, 4));
    drawTexture(checker, masked, Color(0, 220, 220, 255));
    // Without this reset the fills below would still run under the mask program.
    g_painter->resetShaderProgram();

    g_painter->setCompositionMode(CompositionMode::Multiply);
    fill(Rect(24, 34, 30, 26), Color(255, 128, 0, 255));
    g_painter->resetCompositionMode();
    g_painter->setOpacity(0.5f);
    // At half opacity this square lies across corners of the enlarged texture, the tiles and the
    // multiplied fill, so the blending is tested over several backgrounds at once.
    fill(Rect(40, 20, 20, 20), Color::white);
    g_painter->resetOpacity();

    g_painter->setColor(Color(255, 255, 0, 255));
    const float line[] = {60.0f, 40.5f, 90.0f, 60.5f};
    g_painter->drawLine(line, 2, 2.0f);
    // Drawing into the frame buffer ends here, before its content is read back for the screenshot.
    frameBuffer->release();

    const ImagePtr picture = screenshotOf(*frameBuffer, "scene.png");
    ASSERT_TRUE(picture);
    const std::string difference = compareWithReference(*picture, "framework/graphics", "painter_scene", 2);
    // An empty text means that the pictures agree; otherwise it says how they differ and appears
    // in the failure.
    EXPECT_EQ(difference, "");
}

} // namespace
