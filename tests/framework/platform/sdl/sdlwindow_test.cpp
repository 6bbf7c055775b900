/*
 * Drives a real SDL window through the engine's wrapper and compares what the wrapper reports with
 * what SDL, OpenGL or the X server says about the same native window. Calls that the desktop
 * answers later are followed by pollUntil, while window events pushed into SDL's queue need a
 * single poll. The resize handler of the fixture records into resizes, and showAndWait empties
 * that list, so what a test finds there afterwards comes from its own steps. The last fixture
 * switches the global render backend before the window is made and puts it back once the window is
 * gone.
 */
#include "framework/core/config/configmanager.h"
#include "sdlwindowtesting.h"
#include "xclient.h"

#include <GL/glew.h>
#include <algorithm>

namespace {

TEST_F(SDLWindowTest, StartsHiddenAndCentredWithATwoDimensionalGLContext)
{
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_HIDDEN);
    EXPECT_EQ(window->getSize(), Size(600, 480));
    // The centre depends on the display: at 1920 × 1080 the corner is ((1920 - 600) / 2, (1080 -
    // 480) / 2) = (660, 300).
    const Size display = window->getDisplaySize();
    EXPECT_EQ(window->getPosition(), Point((display.width() - 600) / 2, (display.height() - 480) / 2));
    EXPECT_EQ(window->getUnmaximizedSize(), Size(600, 480));
    EXPECT_EQ(window->getPlatformType(), "LINUX-SDL2");
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow()), "");

    // A fatal check, because the queries below have nothing to answer them without a current
    // context.
    ASSERT_TRUE(window->hasGLContext());
    GLint bits[5]{};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[1]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[2]);
    glGetIntegerv(GL_STENCIL_BITS, &bits[3]);
    glGetIntegerv(GL_DOUBLEBUFFER, &bits[4]);
    EXPECT_EQ(bits[0], 8);
    EXPECT_EQ(bits[1], 8);
    EXPECT_EQ(bits[2], 0);
    EXPECT_EQ(bits[3], 0);
    EXPECT_EQ(bits[4], GL_TRUE);
    EXPECT_TRUE(GLEW_VERSION_2_0) << "GLEW initialised on the context";
}

TEST_F(SDLWindowTest, DesktopsGroupItByItsClassName)
{
    XClient x;
    ASSERT_TRUE(x.isOpen());
    // An X window's class property holds two strings, the instance and the class; here both are
    // the same text, one on each side of the slash.
    EXPECT_EQ(x.windowClass(XClient::windowOf(sdlWindow())), "BASED_ON_VELMO_GAME_ENGINE/BASED_ON_VELMO_GAME_ENGINE");
}

TEST_F(SDLWindowTest, ShowingMakesItVisibleAndResizesOnceAClearedFrameReadsBack)
{
    window->show();
    ASSERT_TRUE(pollUntil([this] { return window->isVisible(); }));
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_HIDDEN);
    // No size was asked for, so this entry comes from showing the window: the application hears of
    // its size even when it equals the starting one.
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back(), Size(600, 480));

    // A channel comes back as its value times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    // The pixel is read before swapBuffers, since the back buffer's content is undefined after a
    // swap.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4]{};
    glReadPixels(300, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 51);
    EXPECT_EQ(pixel[1], 102);
    EXPECT_EQ(pixel[2], 153);
    EXPECT_EQ(pixel[3], 255);
    window->swapBuffers();

    window->hide();
    ASSERT_TRUE(pollUntil([this] { return !window->isVisible(); }));
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_HIDDEN);
}

TEST_F(SDLWindowTest, ResizesAboveTheMinimumAndClampsReportedSizes)
{
    showAndWait();
    window->resize({800, 500});
    ASSERT_TRUE(pollUntil([this] { return window->getSize() == Size(800, 500); }));
    EXPECT_EQ(resizes.back(), Size(800, 500));

    window->resize({500, 700}); // narrower than the minimum: nothing happens
    // The next request is only 400 wide, so it would be dropped like the one before if the minimum
    // were not lowered first.
    window->setMinimumSize({300, 300});
    window->resize({400, 300});
    ASSERT_TRUE(pollUntil([this] { return window->getSize() == Size(400, 300); }));

    // Sizes reported by the desktop are clamped per axis, the width to 32..7680 and the height to
    // 32..4320. Here 10 becomes 32 and 10000 becomes 4320; the second event puts the small value
    // on the other axis, where 31 is just under the limit.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 10, 10000);
    window->poll();
    EXPECT_EQ(window->getSize(), Size(32, 4320));
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 9000, 31);
    window->poll();
    EXPECT_EQ(window->getSize(), Size(7680, 32));
}

TEST_F(SDLWindowTest, MinimumSizesAreHeldWithinTheDisplayAndResizesWithinTheLargestSize)
{
    showAndWait();
    const Size display = window->getDisplaySize();
    // The smaller limit wins on each axis: a 1920 × 1080 display gives 1920 × 1080, and one wider
    // than 7680 gives 7680.
    const Size largest(std::min(display.width(), 7680), std::min(display.height(), 4320));
    // The rows take both axes too large, one axis at the int maximum beside an ordinary one, both
    // below 1, and a size that passes unchanged. The third width is the smallest int, written as a
    // difference because 2147483648 does not fit an int.
    const struct
    {
        Size asked;
        Size native; // what SDL and the X server are given
    } cases[] = {
        {{1000000000, 1000000000}, largest},
        {{2147483647, 100}, {largest.width(), 100}},
        {{-2147483647 - 1, -5}, {1, 1}},
        {{300, 200}, {300, 200}},
    };
    for (const auto& row : cases) {
        window->setMinimumSize(row.asked);
        int width = 0, height = 0;
        // SDL already holds the minimum when setMinimumSize returns, so no poll is needed before
        // reading it.
        SDL_GetWindowMinimumSize(sdlWindow(), &width, &height);
        EXPECT_EQ(Size(width, height), row.native) << row.asked;
    }

    // The last row left a minimum of 300 × 200, so this request is not refused as too small. Only
    // upper bounds are checked, as a smaller display limits the size further.
    window->resize({1000000000, 1000000000});
    window->poll();
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow(), &width, &height);
    EXPECT_LE(width, 7680);
    EXPECT_LE(height, 4320);
}

TEST_F(SDLWindowTest, ARequestTheXServerRefusesIsLoggedAndTheWindowGoesOn)
{
    // Nothing polls the window before the capture ends, so the refusal has to be logged by the
    // time requestRefusedSize returns.
    testing::internal::CaptureStdout();
    XClient::requestRefusedSize(sdlWindow());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("The X server refused a request (BadValue"), std::string::npos) << output;
    // Xlib's default handler ends the process on such an error; getting here and still showing the
    // window proves that it goes on.
    showAndWait();
    EXPECT_EQ(window->getSize(), Size(600, 480));
}

TEST_F(SDLWindowTest, AMinimisedWindowKeepsItsSizeAndRestoringResizesAgain)
{
    showAndWait();
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // The size arrives while the window is minimised, so it neither replaces 600 × 480 nor reaches
    // the resize handler.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 700, 700);
    window->poll();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->getSize(), Size(600, 480));
    EXPECT_TRUE(resizes.empty());

    // The context is taken away first; otherwise the last check would pass with the one still
    // current from the start.
    SDL_GL_MakeCurrent(sdlWindow(), nullptr);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->poll();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(resizes.size(), 1u) << "the restore resizes even at the same size";
    EXPECT_EQ(resizes[0], Size(600, 480));
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr) << "and makes the context current again";
}

TEST_F(SDLWindowTest, MovingKeepsTheSizeAndTheUnmaximizedGeometryFollows)
{
    showAndWait();
    window->move({100, 50});
    ASSERT_TRUE(pollUntil([this] { return window->getPosition() == Point(100, 50); }));
    EXPECT_EQ(window->getSize(), Size(600, 480));
    EXPECT_EQ(window->getUnmaximizedPos(), Point(100, 50));
}

TEST_F(SDLWindowTest, AResizeBeforeTheFirstShowKeepsTheWindowCentredOnTheDisplay)
{
    const Size display = window->getDisplaySize();
    struct Case
    {
        Size size;
        Point position;
    };
    // One wider than the display keeps its left edge on it; then the start-up script's size, just inside.
    const Case cases[] = {{Size(display.width() + 200, 600), Point(0, (display.height() - 600) / 2)},
                          {Size(display.width() - 40, display.height() - 100), Point(20, 50)}};
    // On a 1920 × 1080 display the first case is 2120 × 600: centring gives x = -100, held at 0,
    // and y = 240. The second is 1880 × 980, which lands on (20, 50) whatever the display's size.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        window->resize(c.size);
        ASSERT_TRUE(pollUntil([&] { return nativeSize() == c.size; }));
        EXPECT_EQ(window->getPosition(), c.position);
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdlWindow(), &x, &y);
        EXPECT_EQ(Point(x, y), c.position) << "the native window itself";
    }

    // Once shown, the window stays where the user sees it.
    showAndWait();
    window->resize({800, 600});
    ASSERT_TRUE(pollUntil([&] { return nativeSize() == Size(800, 600); }));
    // This is the corner left by the second case. Centring again would have given (560, 240) on a
    // 1920 × 1080 display.
    EXPECT_EQ(window->getPosition(), Point(20, 50));
}

TEST_F(SDLWindowTest, AHiddenWindowMovedByTheScriptsKeepsItsCornerWhenResized)
{
    // A position chosen before the first show ends the centring, so the resize below grows the
    // window from this corner.
    window->move({30, 40});
    window->resize({800, 600});
    ASSERT_TRUE(pollUntil([&] { return nativeSize() == Size(800, 600); }));
    EXPECT_EQ(window->getPosition(), Point(30, 40));
}

TEST_F(SDLWindowTest, MaximizingAHiddenWindowWaitsForShow)
{
    window->maximize();
    // The wrapper reports the request at once, while SDL gets it only from show.
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_MAXIMIZED);
    window->show();
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_MAXIMIZED);

    // The desktop reports the maximized size; the geometry to restore stays the normal one.
    pushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    // The window counts as maximized when this size arrives, so getSize takes it and
    // getUnmaximizedSize does not.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1200, 900);
    window->poll();
    EXPECT_EQ(window->getSize(), Size(1200, 900));
    EXPECT_EQ(window->getUnmaximizedSize(), Size(600, 480));
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->poll();
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(SDLWindowTest, FullscreenCoversTheDisplayAndLeavingItRestoresThePlacement)
{
    showAndWait();
    window->move({120, 80});
    ASSERT_TRUE(pollUntil([this] { return window->getPosition() == Point(120, 80); }));

    window->setFullscreen(true);
    EXPECT_TRUE(window->isFullscreen());
    window->setFullscreen(true); // the second request changes nothing
    const Size display = window->getDisplaySize();
    ASSERT_TRUE(pollUntil([&] { return window->getSize() == display; }));
    EXPECT_TRUE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(window->getUnmaximizedSize(), Size(600, 480));

    window->setFullscreen(false);
    EXPECT_FALSE(window->isFullscreen());
    ASSERT_TRUE(pollUntil([this] { return window->getSize() == Size(600, 480); }));
    // Size and position can come back in separate events, so each has its own wait.
    ASSERT_TRUE(pollUntil([this] { return window->getPosition() == Point(120, 80); }));
    // This mask contains the SDL_WINDOW_FULLSCREEN bit, so the check holds only when that bit is
    // clear too.
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

TEST_F(SDLWindowTest, TitlesAreLatin1)
{
    // Each Latin-1 byte from 0x80 up becomes two bytes of UTF-8: 0xE9 turns into C3 A9 and 0xBD
    // into C2 BD.
    window->setTitle("Caf\xe9 \xbd");
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow()), "Caf\xc3\xa9 \xc2\xbd");
}

TEST_F(SDLWindowTest, VerticalSyncSetsTheSwapIntervalWhereTheDriverAllowsIt)
{
    window->setVerticalSync(false);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    window->setVerticalSync(true);
    const int interval = SDL_GL_GetSwapInterval();
    // A driver may refuse to wait for the display, so 0 is accepted here as well.
    EXPECT_TRUE(interval == 1 || interval == 0) << interval;
}

TEST_F(SDLWindowTest, ACloseRequestGoesToTheHandlerAndTheWindowStays)
{
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    window->poll();
    EXPECT_EQ(closeRequests, 1);
    // Closing is the handler's decision; the window lives until TearDown terminates it.
    EXPECT_NE(sdlWindow(), nullptr);
}

// The Vulkan path makes no context at start; its fallback makes one later on the same window.
class SDLWindowVulkanStart : public SDLWindowTest
{
protected:
    void SetUp() override
    {
        // The backend must be set before the base SetUp, which is where the window is initialised.
        g_configs.readPublicConfig("[graphics]\nrenderBackend = vulkan\n", "config.ini");
        SDLWindowTest::SetUp();
    }
    void TearDown() override
    {
        SDLWindowTest::TearDown();
        // The configuration is global and outlives the fixture, so later tests get their context
        // at start again only if this is put back.
        g_configs.readPublicConfig("[graphics]\nrenderBackend = gl\n", "config.ini");
    }
};

TEST_F(SDLWindowVulkanStart, MakesTheContextOnlyWhenAsked)
{
    EXPECT_FALSE(window->hasGLContext());
    window->swapBuffers(); // nothing to swap, nothing breaks
    window->ensureGLContext();
    ASSERT_TRUE(window->hasGLContext());
    const void* context = SDL_GL_GetCurrentContext();
    // A second call must keep the current context; the pointer serves only for this comparison.
    window->ensureGLContext();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);

    // Reading the red back shows that the context made late can really draw.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4]{};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
}

} // namespace
