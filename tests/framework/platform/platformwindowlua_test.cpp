/*
 * Runs Lua snippets against the program's own g_window and g_mouse, which covers the script
 * bindings together with the SDL window behind them. eval gives the result as text, so the
 * expected values are strings, numbers included. The fixture starts g_mainDispatcher before the
 * window and takes them down in reverse order.
 */
#include <gtest/gtest.h>

#include "framework/app/eventdispatcher.h"
#include "framework/graphics/mouse.h"
#include "framework/platform/platformwindow.h"
#include "support/pngbuilder.h"
#include "support/scriptfixture.h"
#include "support/videohold.h"

namespace {

// Scripts drive the program's own window through g_window.
class WindowScripts : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        g_mainDispatcher.init();
        g_window.init();
        // A failed ASSERT in SetUp makes Google Test skip the test body, but TearDown still runs
        // and ends the window.
        ASSERT_TRUE(holdVideoToTheEnd());
    }
    void TearDown() override
    {
        g_window.terminate();
        g_mainDispatcher.shutdown();
        ScriptTest::TearDown();
    }
};

TEST_F(WindowScripts, ReadTheWindowAndTheDisplay)
{
    EXPECT_EQ(eval("g_window.getPlatformType()"), "LINUX-SDL2");
    EXPECT_EQ(eval("g_window.getSize().width .. 'x' .. g_window.getSize().height"), "600x480");
    EXPECT_EQ(eval("g_window.getWidth() == 600 and g_window.getHeight() == 480"), "true");
    const Size display = g_window.getDisplaySize();
    EXPECT_EQ(eval("g_window.getDisplayWidth()"), std::to_string(display.width()));
    EXPECT_EQ(eval("g_window.getDisplayHeight()"), std::to_string(display.height()));
    EXPECT_EQ(eval("g_window.getDisplaySize().width"), std::to_string(display.width()));
    // A new window stands in the middle of the display: at 1920x1080 that is (1920 - 600) / 2 =
    // 660 and (1080 - 480) / 2 = 300.
    EXPECT_EQ(eval("g_window.getX() .. ',' .. g_window.getY()"),
              std::to_string((display.width() - 600) / 2) + "," + std::to_string((display.height() - 480) / 2));
    EXPECT_EQ(eval("g_window.isVisible()"), "false");
    EXPECT_EQ(eval("g_window.getDisplayDensity()"), "1");
    EXPECT_EQ(eval("g_window.getKeyboardModifiers()"), "0");
    EXPECT_EQ(eval("g_window.isKeyPressed(65)"), "false");
    EXPECT_EQ(eval("g_window.isKeyPressed(200)"), "false");
    EXPECT_EQ(eval("g_window.isMouseButtonPressed(0)"), "false");
}

TEST_F(WindowScripts, ChangeTheWindow)
{
    // Key 250 is beyond the key table and must be ignored without a script error. The resize comes
    // before fullscreen, so 700x520 is the size to return to.
    run(R"(
        g_window.setKeyDelay(65, 100)
        g_window.setKeyDelay(250, 100)
        g_window.show()
        g_window.resize({width = 700, height = 520})
        g_window.setTitle('marlwick')
        g_window.setFullscreen(true)
    )");
    EXPECT_EQ(eval("g_window.isFullscreen()"), "true");
    // The poll lets the window take in the changes before its state and size are read back.
    run("g_window.setFullscreen(false) g_window.poll()");
    EXPECT_EQ(eval("g_window.isFullscreen()"), "false");
    EXPECT_EQ(eval("g_window.isVisible()"), "true");
    EXPECT_EQ(eval("g_window.getWidth() .. 'x' .. g_window.getHeight()"), "700x520");
    EXPECT_EQ(eval("g_window.getUnmaximizedSize().width"), "700");
}

TEST_F(WindowScripts, CursorsAndTheClipboard)
{
    PngBuilder png;
    // Four by four pixels, 8 bits per channel, colour type 6, which is RGBA in PNG; all sixteen
    // are opaque white.
    png.header(4, 4, 8, 6).imageData(rgbaRows(std::vector<uint32_t>(16, 0xFFFFFFFF)), 16, 4).end();
    file("cursors/pointer.png", png.bytes());
    file("cursors/cursors.mwml", "Cursors\n  pointer\n    image: pointer.png\n    hot-spot: 1 1\n");
    // In Lua '\233' is the single byte 233. That is not valid UTF-8, the encoding of SDL's
    // clipboard, yet the script must read back the same byte.
    run(R"(
        g_window.setClipboardText('caf\233')
        g_window.hideMouse()
        g_window.showMouse()
        g_window.setSystemCursor('hand')
        g_window.restoreMouseCursor()
        g_mouse.loadCursors('/cursors/cursors')
        g_mouse.addCursor('again', '/cursors/pointer.png', {x = 0, y = 0})
        g_mouse.setUseNativeCursor(true)
    )");
    EXPECT_EQ(eval("g_window.getClipboardText() == 'caf\\233'"), "true");
    // Cursor ids count up from 0 in the order of loading. An unknown name gives -1, and pushing it
    // fails.
    EXPECT_EQ(eval("g_mouse.getCursorId('pointer') .. ' ' .. g_mouse.getCursorId('again')"), "0 1");
    EXPECT_EQ(eval("g_mouse.getCursorId('none')"), "-1");
    EXPECT_EQ(eval("g_mouse.pushCursor('none')"), "false");
    EXPECT_EQ(eval("g_mouse.pushCursor('pointer')"), "true");
    EXPECT_EQ(eval("g_mouse.isCursorChanged()"), "true");
    run("g_mouse.popCursor('pointer') g_window.setMouseCursor(1)");
    // Popping the only pushed cursor ends the change, and a cursor set directly on the window does
    // not count as one.
    EXPECT_EQ(eval("g_mouse.isCursorChanged()"), "false");
    EXPECT_EQ(eval("g_mouse.isPressed(0)"), "false");
    EXPECT_EQ(eval("g_mouse.isUsingNativeCursor()"), "true");
    run("g_mouse.setUseNativeCursor(false)");
    // The fixture does not end g_mouse, so the test does it here, while the window still exists.
    g_mouse.terminate();
}

} // namespace
