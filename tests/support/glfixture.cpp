#include "support/glfixture.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/config/configmanager.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>
#include <cstdlib>
#include <fmt/format.h>

namespace {

bool g_windowMade = false;

void makeWindow(const char* backend)
{
    // Mesa 22's software rasteriser takes a shortcut for small rectangles of a plain colour that draws a
    // stale, channel-swapped colour on this window's visual; the tests compare pixels, so they go without it.
    setenv("LP_PERF", "no_rast_linear", 0);
    // The map atlas the program sizes to the largest texture is 8192 pixels square here, and clearing its 256 MB
    // took most of a drawing test's time; the foreground's default size holds what the tests draw.
    g_configs.readPublicConfig(fmt::format("[graphics]\nrenderBackend = {}\nmapAtlasSize = 2048\n", backend),
                               "test config");
    g_window.init();
    g_windowMade = true;
}

} // namespace

void startTestGraphics()
{
    if (!g_windowMade) makeWindow("gl");
    g_window.ensureGLContext();
    ASSERT_TRUE(g_window.hasGLContext());
    g_mainDispatcher.init();
    g_graphics.init();
}

void stopTestGraphics()
{
    // As the last frames of the program do: what died is deleted, and what the end releases is dropped.
    g_textures.flushPendingDeletes();
    g_graphics.terminate();
    g_textures.flushPendingDeletes();
    g_mainDispatcher.poll();
    g_mainDispatcher.shutdown();
}

void GLTest::SetUp()
{
    startTestGraphics();
}

void GLTest::TearDown()
{
    stopTestGraphics();
}

uint32_t GLTest::pixelAt(int x, int y)
{
    uint32_t rgba = 0;
    glReadPixels(x, g_window.getHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    return rgba;
}

void NoGLContextTest::SetUp()
{
    if (g_windowMade && g_window.hasGLContext())
        GTEST_SKIP() << "this process's window already has an OpenGL context; run the test alone (as ctest does)";
    if (!g_windowMade) makeWindow("vulkan");
    ASSERT_FALSE(g_window.hasGLContext());
    g_mainDispatcher.init();
    g_graphics.init();
}

void NoGLContextTest::TearDown()
{
    g_graphics.terminate();
    g_mainDispatcher.poll();
    g_mainDispatcher.shutdown();
    g_configs.readPublicConfig("[graphics]\nrenderBackend = gl\n", "test config");
}

void NoGLContextTest::createLateContext()
{
    g_window.ensureGLContext();
    g_graphics.init();
}

std::string rgbaText(uint32_t rgba)
{
    return fmt::format("{},{},{},{}", rgba & 0xFF, rgba >> 8 & 0xFF, rgba >> 16 & 0xFF, rgba >> 24);
}

bool nearColor(uint32_t actual, uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}
