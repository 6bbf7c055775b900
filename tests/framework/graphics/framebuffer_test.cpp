/*
 * Checks off-screen frame buffers against a real GL context: their sizes and scales, how binding
 * redirects the painter and releasing restores it, what a bind clears, and how the result is drawn
 * or saved. Most tests bind a buffer, fill rectangles through the painter and read single pixels
 * back, either while the buffer is bound or from the window after its release. Screenshots and
 * deletion finish elsewhere, so those tests wait for the thread pool or poll the main dispatcher
 * before looking at the outcome.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/app/threadpool.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texture.h"
#include "framework/platform/platformwindow.h"
#include "gltesting.h"
#include "texturetesting.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using FrameBufferTest = GLTest;

// A pixel of the bound frame buffer, (0, 0) at the painter's top-left.
uint32_t targetPixel(const FrameBuffer& frameBuffer, int x, int y)
{
    // GL counts rows from the bottom, so y is mirrored: in a buffer 80 high, row 19 is read at 80
    // - 1 - 19 = 60. One RGBA pixel of unsigned bytes fills the four bytes of the value exactly.
    uint32_t value = 0;
    glReadPixels(x, frameBuffer.getSize().height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &value);
    return value;
}

// Goes through the painter, so the rectangle is in scaled units of whatever target is bound, and
// the painter's colour is changed.
void fill(const Rect& rect, const Color& color)
{
    CoordsBuffer coords;
    coords.addRect(rect);
    g_painter->setColor(color);
    g_painter->drawCoords(coords);
}

TEST_F(FrameBufferTest, ResizeScalesTheDrawingAndDoesNothingWhenUnchanged)
{
    FrameBuffer frameBuffer;
    EXPECT_NE(frameBuffer.getId(), 0u);
    EXPECT_TRUE(frameBuffer.resize(Size(800, 600), 2.0f));
    EXPECT_EQ(frameBuffer.getSize(), Size(800, 600));
    EXPECT_EQ(frameBuffer.getScaledSize(), Size(400, 300));
    EXPECT_TRUE(frameBuffer.getTexture()->isUpsideDown());
    EXPECT_TRUE(frameBuffer.getTexture()->isSmooth());
    EXPECT_FALSE(frameBuffer.resize(Size(800, 600), 2.0f));

    EXPECT_TRUE(frameBuffer.resize(Size(1, 1), 4.0f));
    EXPECT_EQ(frameBuffer.getScaledSize(), Size(1, 1)) << "never below one pixel";
    EXPECT_TRUE(frameBuffer.resize(Size(64, 32), 0.0f));
    EXPECT_EQ(frameBuffer.getScale(), 1.0f) << "a scale of 0 or below is 1";
    EXPECT_EQ(frameBuffer.getScaledSize(), Size(64, 32));
    // Both calls come down to a scale of 1, which is already set, so neither counts as a change.
    EXPECT_FALSE(frameBuffer.resize(Size(64, 32), -3.0f));
    EXPECT_FALSE(frameBuffer.resize(Size(64, 32), 1.0f));
}

TEST_F(FrameBufferTest, ABoundFrameBufferTakesThePaintersOutputAndGivesItBack)
{
    const Size window = g_window.getSize();
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->resize(Size(100, 80), 2.0f);
    frameBuffer->bind();
    EXPECT_EQ(g_painter->getResolution(), Size(100, 80));
    // The projection covers the scaled size, 100 / 2 by 80 / 2, while the resolution stays in real
    // pixels.
    EXPECT_EQ(g_painter->getProjectionMatrix(), Painter::getProjectionMatrix(Size(50, 40)));
    fill(Rect(0, 0, 10, 10), Color::red); // a scale of 2 draws it 20 pixels wide
    // The 10 units cover pixels 0 to 19, so 19 is the last red one and 21 lies outside.
    EXPECT_EQ(rgbaText(targetPixel(*frameBuffer, 19, 19)), rgbaText(rgba(255, 0, 0, 255)));
    EXPECT_EQ(rgbaText(targetPixel(*frameBuffer, 21, 5)), rgbaText(rgba(0, 0, 0, 0)));

    FrameBuffer inner;
    inner.resize(Size(10, 10));
    inner.bind();
    // Releasing the inner buffer has to return to the outer one, not to the window, in GL's
    // binding as well as in the painter's resolution.
    inner.release();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), frameBuffer->getId()) << "binds nest";
    EXPECT_EQ(g_painter->getResolution(), Size(100, 80));

    frameBuffer->release();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // 0 is GL's default frame buffer, the window's.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(g_painter->getResolution(), window);
    EXPECT_EQ(g_painter->getProjectionMatrix(), Painter::getProjectionMatrix(window));
}

TEST_F(FrameBufferTest, BindingClearsToTransparentOrFillsWithItsColour)
{
    FrameBuffer frameBuffer;
    frameBuffer.resize(Size(16, 16));
    frameBuffer.bind();
    fill(Rect(0, 0, 16, 16), Color::red);
    frameBuffer.release();

    frameBuffer.bind();
    EXPECT_EQ(rgbaText(targetPixel(frameBuffer, 8, 8)), rgbaText(rgba(0, 0, 0, 0)));
    frameBuffer.release();

    frameBuffer.setColor(Color(0, 0, 255, 255));
    frameBuffer.bind();
    EXPECT_EQ(rgbaText(targetPixel(frameBuffer, 8, 8)), rgbaText(rgba(0, 0, 255, 255)));
    frameBuffer.release();

    frameBuffer.setClearOnBind(false);
    // A colour unlike the blue already there, so a bind that still filled the buffer would show.
    frameBuffer.setColor(Color::alpha);
    frameBuffer.bind();
    EXPECT_EQ(rgbaText(targetPixel(frameBuffer, 8, 8)), rgbaText(rgba(0, 0, 255, 255))) << "kept";
    frameBuffer.release();
}

TEST_F(FrameBufferTest, DrawingPutsTheTexturePreparedFromItsRectangles)
{
    FrameBuffer frameBuffer;
    frameBuffer.resize(Size(20, 10));
    frameBuffer.bind();
    fill(Rect(0, 0, 10, 10), Color::red);
    fill(Rect(10, 0, 10, 10), Color::green);
    frameBuffer.release();

    // The checks below compare alpha too, so it has to be written by the clear and the draws.
    g_painter->setAlphaWriting(true);
    g_painter->clear(Color::black);
    g_painter->setColor(Color::white);
    frameBuffer.prepare(Rect(), Rect()); // both invalid: the whole texture onto the whole size
    frameBuffer.draw();
    EXPECT_EQ(rgbaText(pixelAt(5, 5)), rgbaText(rgba(255, 0, 0, 255)));
    EXPECT_EQ(rgbaText(pixelAt(15, 5)), rgbaText(rgba(0, 255, 0, 255))) << "not upside down";
    // The buffer is 20 wide, so x = 25 is beyond it and keeps the black of the clear.
    EXPECT_EQ(rgbaText(pixelAt(25, 5)), rgbaText(rgba(0, 0, 0, 255)));

    // Mirroring swaps the halves: 5 pixels into the target, where red would be, the green half
    // shows.
    frameBuffer.prepare(Rect(100, 0, 20, 10), Rect(), Color::white, FrameBuffer::Flip::Horizontal);
    frameBuffer.draw();
    EXPECT_EQ(rgbaText(pixelAt(105, 5)), rgbaText(rgba(0, 255, 0, 255))) << "mirrored";

    frameBuffer.prepare(Rect(200, 0, 10, 10), Rect(10, 0, 10, 10));
    frameBuffer.draw();
    EXPECT_EQ(rgbaText(pixelAt(205, 5)), rgbaText(rgba(0, 255, 0, 255))) << "only the source rectangle";
}

class FrameBufferScreenshotTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        // Screenshots are saved into the write directory, so it must be set before one is taken.
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
    }
};

TEST_F(FrameBufferScreenshotTest, TheCropTakesAThirdLeftAndTwoThirdsAtTheBottom)
{
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->resize(Size(800, 600));
    frameBuffer->bind();
    fill(Rect(0, 0, 800, 600), Color::black);
    // A crop of 30 takes 10 from the left and top and 20 from the right and bottom, leaving 770 x
    // 570. The first pixel kept is (10, 10) and the last (10 + 769, 10 + 569) = (779, 579). Marks
    // of a single pixel make a crop that is off by one fail.
    fill(Rect(10, 10, 1, 1), Color::red);     // the picture's first pixel
    fill(Rect(779, 579, 1, 1), Color::green); // its last
    fill(Rect(9, 9, 1, 1), Color::blue);      // cut off
    frameBuffer->release();

    frameBuffer->doScreenshot("shot.png", 30, 30);
    frameBuffer->doScreenshot("", 30, 30);
    // The saving runs on the pool; without the wait the file might not be complete when it is
    // loaded.
    g_asyncPool.wait();

    const ImagePtr picture = Image::load("/shot.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSize(), Size(770, 570));
    const auto pixel = [&](int x, int y) {
        const uint8_t* p = picture->getPixelData() + (static_cast<size_t>(y) * 770 + x) * 4;
        return rgba(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(rgbaText(pixel(0, 0)), rgbaText(rgba(255, 0, 0, 255)));
    EXPECT_EQ(rgbaText(pixel(769, 569)), rgbaText(rgba(0, 255, 0, 255)));
    EXPECT_EQ(rgbaText(pixel(1, 1)), rgbaText(rgba(0, 0, 0, 255)));
}

TEST_F(FrameBufferScreenshotTest, ACropLargerThanThePictureIsRefused)
{
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->resize(Size(20, 20));
    // 30 columns cannot be cut from a picture 20 wide.
    const std::string log = logOf([&] { frameBuffer->doScreenshot("none.png", 30, 0); });
    EXPECT_NE(log.find("ERROR: Can't do map screenshot"), std::string::npos) << log;
    // Lets any save that was queued after all finish, so the missing file really means a refusal.
    g_asyncPool.wait();
    EXPECT_FALSE(g_resources.fileExists("/none.png"));
}

TEST_F(FrameBufferTest, AFrameBufferDroppedOnAWorkerIsDeletedOnTheMainThread)
{
    auto frameBuffer = std::make_shared<FrameBuffer>();
    frameBuffer->resize(Size(4, 4));
    // Kept apart because the pointer is moved into the thread below.
    const GLuint name = frameBuffer->getId();
    // The lambda holds the only reference, so the destructor runs on the worker, which has no GL
    // context. The join makes sure it is over before the checks.
    std::thread([frameBuffer = std::move(frameBuffer)]() mutable { frameBuffer.reset(); }).join();
    EXPECT_TRUE(glIsFramebuffer(name));
    // Runs the deletion queued by the destructor; until then the GL name stays alive.
    g_mainDispatcher.poll();
    EXPECT_FALSE(glIsFramebuffer(name));
}

} // namespace
