/*
 * Loads mouse cursors and switches between custom, animated, system and normal ones, telling them
 * apart by the pointer SDL_GetCursor returns. Loading hands out ids from 0, which setMouseCursor
 * takes. The fixture sets the clock by hand and writes a still and a two-frame image, so the frame
 * changes are tested to the millisecond without waiting. The last test loads from a second thread,
 * where the main dispatcher has to be polled before the cursor can be used.
 */
#include <thread>

#include "framework/core/clock.h"
#include "framework/graphics/image.h"
#include "sdlwindowtesting.h"
#include "support/pngbuilder.h"

namespace {

// A cursor image of width × height pixels of one colour, as a PNG file; with two delays, an APNG whose two
// frames show them.
std::string cursorPng(uint32_t width, uint32_t height, std::vector<uint16_t> delays = {})
{
    const std::string red = rgbaRows(std::vector<uint32_t>(width * height, 0xFF0000FF));
    const std::string blue = rgbaRows(std::vector<uint32_t>(width * height, 0x0000FFFF));
    PngBuilder png;
    // 8 bits per channel and PNG colour type 6, which is RGBA; hence 4 bytes per pixel and width *
    // 4 per row below.
    png.header(width, height, 8, 6);
    if (delays.empty()) return png.imageData(red, width * 4, 4).end().bytes();
    // Two frames, and a play count of 0, which in an APNG means endless repetition.
    png.animationControl(2, 0);
    // The delays are fractions over 1000, so they are milliseconds. The first frame is also the
    // file's ordinary image data; the second exists only as frame data.
    png.frameControl(width, height, 0, 0, delays[0], 1000, 0, 0).imageData(red, width * 4, 4);
    png.frameControl(width, height, 0, 0, delays[1], 1000, 0, 0).frameData(blue, width * 4, 4);
    return png.end().bytes();
}

class SDLWindowCursors : public SDLWindowTest
{
protected:
    void SetUp() override
    {
        SDLWindowTest::SetUp();
        g_clock.set(5'000'000);
        file("cursors/still.png", cursorPng(8, 8));
        file("cursors/blink.png", cursorPng(8, 8, {100, 200}));
    }

    // The clock counts microseconds: at(5'100) sets 5'100'000, which is 100 ms after the time set
    // in SetUp. The poll lets the window act on the new time.
    void at(int64_t millis)
    {
        g_clock.set(millis * 1000);
        window->poll();
    }
};

TEST_F(SDLWindowCursors, OnlyFourChannelImagesBecomeCursors)
{
    const auto rgb = std::make_shared<Image>(Size(8, 8), 3);
    std::string log = logOf([&] { EXPECT_EQ(window->loadMouseCursorImage(rgb, {0, 0}), -1); });
    EXPECT_EQ(log, "ERROR: the cursor image must have 4 channels\n");
    EXPECT_EQ(window->loadMouseCursor("/cursors/still.png", {1, 1}), 0) << "the refused image took no id";

    log = logOf([&] { EXPECT_EQ(window->loadMouseCursor("/cursors/nothing.png", {0, 0}), -1); });
    EXPECT_TRUE(log.starts_with("ERROR: unable to load cursor image file /cursors/nothing.png")) << log;
}

TEST_F(SDLWindowCursors, ATwoFrameCursorShowsEachFrameForItsDelay)
{
    const int id = window->loadMouseCursor("/cursors/blink", {2, 2});
    ASSERT_EQ(id, 0);
    SDL_Cursor* const normal = SDL_GetCursor();
    window->setMouseCursor(id);
    SDL_Cursor* const first = SDL_GetCursor();
    EXPECT_NE(first, normal);

    // The cursor was set at 5'000 and its delays are 100 and 200 ms, so the frames change at 5'100
    // and 5'300. Each change is tested one millisecond early and then on time.
    at(5'099);
    EXPECT_EQ(SDL_GetCursor(), first);
    at(5'100);
    SDL_Cursor* const second = SDL_GetCursor();
    EXPECT_NE(second, first);
    at(5'299);
    EXPECT_EQ(SDL_GetCursor(), second);
    at(5'300);
    EXPECT_EQ(SDL_GetCursor(), first);

    window->restoreMouseCursor();
    EXPECT_EQ(SDL_GetCursor(), normal);
    at(6'000);
    EXPECT_EQ(SDL_GetCursor(), normal) << "the animation does not come back";
}

TEST_F(SDLWindowCursors, IdsOutsideTheLoadedCursorsAreIgnored)
{
    ASSERT_EQ(window->loadMouseCursor("/cursors/still", {0, 0}), 0);
    SDL_Cursor* const normal = SDL_GetCursor();
    // Only id 0 exists, so these are one below and one above the valid range.
    window->setMouseCursor(-1);
    window->setMouseCursor(1);
    EXPECT_EQ(SDL_GetCursor(), normal);
    window->setMouseCursor(0);
    EXPECT_NE(SDL_GetCursor(), normal);
}

TEST_F(SDLWindowCursors, AHotSpotOutsideTheImageIsKeptInsideIt)
{
    // An 8 × 8 image has hot spots from 0 to 7 on each axis, so 50, -3 and 8 all lie outside. SDL
    // refuses to make a colour cursor with such a point, yet both loads give an id.
    EXPECT_EQ(window->loadMouseCursor("/cursors/still", {50, -3}), 0);
    EXPECT_EQ(window->loadMouseCursor("/cursors/still", {8, 8}), 1);
}

TEST_F(SDLWindowCursors, SystemCursorNamesAreExactAndUnknownOnesGiveTheArrow)
{
    window->setSystemCursor("arrow");
    SDL_Cursor* const arrow = SDL_GetCursor();
    window->setSystemCursor("text");
    SDL_Cursor* const text = SDL_GetCursor();
    EXPECT_NE(text, arrow);
    // The text cursor is showing at this point, so getting the arrow proves a real change and not
    // a name that was ignored.
    window->setSystemCursor("Text");
    EXPECT_EQ(SDL_GetCursor(), arrow);
    window->setSystemCursor("ibeam");
    EXPECT_EQ(SDL_GetCursor(), text);

    const int blink = window->loadMouseCursor("/cursors/blink", {0, 0});
    window->setMouseCursor(blink);
    window->setSystemCursor("hand");
    SDL_Cursor* const hand = SDL_GetCursor();
    // A second is well past both delays of the animated cursor, so one still running would have
    // replaced the hand.
    at(6'000);
    EXPECT_EQ(SDL_GetCursor(), hand) << "a system cursor stops the animated one";
}

TEST_F(SDLWindowCursors, SwitchingCursorsLeavesHidingToShowAndHide)
{
    const int id = window->loadMouseCursor("/cursors/still", {0, 0});
    window->setMouseCursor(id);
    window->setSystemCursor("hand");
    window->hideMouse();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window->restoreMouseCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Hides are counted: this one makes two, the first show leaves one, and the second brings the
    // cursor back.
    window->hideMouse();
    window->showMouse();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "two hides need two shows";
    window->showMouse();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SDLWindowCursors, CursorsLoadedOnTheLogicThreadAreMadeAtTheNextMainPoll)
{
    const ImagePtr image = Image::load("/cursors/still");
    int id = -1;
    // The id is returned at once on the other thread, before the main thread has made the cursor.
    std::thread([&] { id = window->loadMouseCursorImage(image, {0, 0}); }).join();
    ASSERT_EQ(id, 0);
    SDL_Cursor* const normal = SDL_GetCursor();
    // Runs the work queued by the load; it has to come before setMouseCursor.
    g_mainDispatcher.poll();
    window->setMouseCursor(id);
    EXPECT_NE(SDL_GetCursor(), normal);
}

} // namespace
