/*
 * Checks two routes from the screen to a PNG: doScreenshot on the window, and GLBackend::readback
 * followed by saveReadbackAsPng. The fixture paints known bands before each test, so a flipped row
 * order or a leaked alpha shows up in the decoded file. Saving goes through g_asyncPool, which is
 * why tests wait for the pool before they look at a file or at the log.
 */
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/glbackend.h"
#include "support/contains.h"
#include "support/glfixture.h"
#include "support/referenceimage.h"
#include "support/resourcefixture.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Screenshots of the test's window: the screen is drawn in three bands, top to bottom red, green and blue,
// each with an alpha below 255, and the saved file is decoded by our own decoder.
class Screenshot : public WorkDirTest
{
protected:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        startTestGraphics();
        // The size comes from the window, so this has to follow startTestGraphics(), and the bands
        // are drawn only once the size is set.
        g_graphics.resize(g_window.getSize());
        drawBands();
    }
    void TearDown() override
    {
        stopTestGraphics();
        WorkDirTest::TearDown();
    }

    static void drawBands()
    {
        const int width = g_window.getWidth();
        const int band = g_window.getHeight() / 3;
        glViewport(0, 0, width, g_window.getHeight());
        glEnable(GL_SCISSOR_TEST);
        const float colours[3][4] = {{0, 0, 1, 0.5f}, {0, 1, 0, 0.25f}, {1, 0, 0, 0}}; // bottom-up rows
        for (int i = 0; i < 3; ++i) {
            // The scissor confines glClear to one band. The last band takes the rows that the
            // division leaves over: a height of 100 gives bands of 33, 33 and 34 rows.
            glScissor(0, i * band, width, i == 2 ? g_window.getHeight() - 2 * band : band);
            glClearColor(colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Scissor state belongs to the GL context; left on, it would confine later clears and
        // draws to the top band.
        glDisable(GL_SCISSOR_TEST);
    }

    // Waits for the pending save, then decodes the file. Empty contents give a null image, so
    // callers assert on the pointer before using it.
    ImagePtr saved(const std::string& name) const
    {
        g_asyncPool.wait();
        const std::string bytes = readWholeFile(m_temp / "write" / name);
        return bytes.empty() ? nullptr : Image::loadPNG(bytes.data(), bytes.size(), name);
    }

    // An ASSERT that fails here returns from this helper only, not from the test that called it.
    // The size and channel checks come first because the loop indexes four bytes a pixel: the
    // alpha of pixel 2 is byte 11.
    static void expectBandsWithOpaqueAlpha(const Image& image)
    {
        ASSERT_EQ(image.getSize(), g_window.getSize());
        ASSERT_EQ(image.getChannels(), 4);
        const uint8_t* pixels = image.getPixelData();
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            ASSERT_EQ(pixels[i * 4 + 3], 255) << "pixel " << i;
        EXPECT_EQ(compareWithReference(image, "framework/app", "screenshot_bands", 0), "");
    }
};

TEST_F(Screenshot, TheWindowReadWithoutABackendIsSavedTopRowFirstAndOpaque)
{
    g_app.doScreenshot("bands.png");
    const ImagePtr image = saved("bands.png");
    ASSERT_TRUE(image);
    expectBandsWithOpaqueAlpha(*image);
}

TEST_F(Screenshot, AnEmptyNameIsScreenshotPng)
{
    g_app.doScreenshot("");
    EXPECT_TRUE(saved("screenshot.png"));
}

TEST_F(Screenshot, TheBackendsReadBackIsSavedAsItComes)
{
    GLBackend backend;
    ASSERT_TRUE(backend.init());
    ReadbackResult result;
    // Handle 0 reads the screen, and an empty region stands for all of it.
    ASSERT_TRUE(backend.readback({0, Rect()}, result));
    ASSERT_TRUE(result.ok);
    GraphicalApplication::saveReadbackAsPng(std::move(result), "readback.png");
    const ImagePtr image = saved("readback.png");
    ASSERT_TRUE(image);
    expectBandsWithOpaqueAlpha(*image);
}

TEST_F(Screenshot, TheBackendClampsTheRegionToTheScreen)
{
    struct Case
    {
        Rect region;
        bool read;
        uint32_t width, height;
        uint32_t firstPixel; // RGB, red in the low byte; the read alpha is whatever the window keeps
    };
    const int w = g_window.getWidth();
    const int h = g_window.getHeight();
    // The first region loses 10 columns and 10 rows to the top left corner, which leaves 10x10 in
    // the red band. The one at h - 5 keeps its last 5 rows, in the blue band. One that starts at x
    // = w, or ends at y = -10, has no pixel on the screen and is refused.
    const Case cases[] = {
        {Rect(-10, -10, 20, 20), true, 10, 10, 0x0000FF}, {Rect(), true, uint32_t(w), uint32_t(h), 0x0000FF},
        {Rect(0, h - 5, 10, 10), true, 10, 5, 0xFF0000},  {Rect(w, 0, 10, 10), false, 0, 0, 0},
        {Rect(0, -20, 10, 10), false, 0, 0, 0},
    };
    GLBackend backend;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.x1 << "," << c.region.y1 << " " << c.region.width() << "x"
                                        << c.region.height());
        ReadbackResult result;
        EXPECT_EQ(backend.readback({0, c.region}, result), c.read);
        EXPECT_EQ(result.ok, c.read);
        if (!c.read) continue;
        EXPECT_EQ(result.width, c.width);
        EXPECT_EQ(result.height, c.height);
        // Fatal, because the memcpy below needs at least four bytes.
        ASSERT_EQ(result.pixels.size(), size_t(c.width) * c.height * 4);
        uint32_t first = 0;
        std::memcpy(&first, result.pixels.data(), 4);
        EXPECT_EQ(first & 0xFFFFFF, c.firstPixel);
    }
    ReadbackResult result;
    EXPECT_FALSE(backend.readback({7, Rect()}, result)) << "no render target is bound under that handle";
}

TEST_F(Screenshot, AFileThatCannotBeWrittenGivesOneErrorLineAndNoFile)
{
    // With a regular file at this path, nothing can be created under "plain/", so both saves below
    // must fail.
    m_temp.write("write/plain", "a regular file, not a folder");
    const std::string backendLog = logOf([] {
        ReadbackResult result;
        GLBackend().readback({0, Rect()}, result);
        GraphicalApplication::saveReadbackAsPng(std::move(result), "plain/readback.png");
        // The wait belongs inside the capture: an error logged by a pool task after logOf returned
        // would be missed.
        g_asyncPool.wait();
    });
    const std::string windowLog = logOf([] {
        g_app.doScreenshot("plain/window.png");
        g_asyncPool.wait();
    });
    struct Case
    {
        const std::string& log;
        const char* line;
    };
    for (const Case& c :
         {Case{backendLog, "ERROR: Can't save screenshot: "}, Case{windowLog, "ERROR: Can't do screenshot: "}}) {
        EXPECT_TRUE(c.log.starts_with(c.line)) << c.log;
        EXPECT_EQ(std::count(c.log.begin(), c.log.end(), '\n'), 1) << c.log;
    }
    // exists() answers false, without throwing, when a parent of the path is a regular file.
    EXPECT_FALSE(std::filesystem::exists(m_temp / "write/plain/readback.png"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "write/plain/window.png"));
}

} // namespace
