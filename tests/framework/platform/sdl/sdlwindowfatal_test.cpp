#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/core/logger.h"
#include "framework/platform/sdl/sdlwindow.h"

namespace {

// The fatal box shows only when a person can close it: an unattended run gets the message on standard
// error and ends at once with status 255 (-1).
TEST(SDLWindowFatalError, PrintsTheMessageAndEndsWithoutWaitingForABox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MARLWICK_NO_DIALOGS", "1", 1);
            g_window.init(); // a display is open
            g_logger.fatal("the map file is gone: {}", "/maps/world.mwmap");
        },
        testing::ExitedWithCode(255), "FATAL ERROR\nthe map file is gone: /maps/world.mwmap");
}

TEST(SDLWindowFatalError, WithoutADisplayItSaysHowToGetOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("MARLWICK_NO_DIALOGS", "1", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            SDLWindow window;
            window.init();
        },
        testing::ExitedWithCode(255), "Unable to open a display: .*Set DISPLAY \\(or WAYLAND_DISPLAY\\).*xvfb-run");
}

} // namespace
