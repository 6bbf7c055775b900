/*
 * Checks what other programs on the desktop get from the window and give to it: clipboard text,
 * the icon and the title bar colour. Text is Latin-1 inside the engine and UTF-8 outside, so it is
 * converted in both directions. An X client stands beside the window to see who owns the clipboard
 * and which icon the server holds.
 */
#include <thread>

#include "framework/geometry/color.h"
#include "sdlwindowtesting.h"
#include "support/pngbuilder.h"
#include "xclient.h"
#include "xclip.h"

namespace {

class SDLWindowDesktop : public SDLWindowTest
{
protected:
    void SetUp() override
    {
        SDLWindowTest::SetUp();
        ASSERT_TRUE(x.isOpen());
    }

    XClient x;
};

TEST_F(SDLWindowDesktop, Latin1TextGoesToOtherProgramsAsUtf8AndComesBackUnchanged)
{
    std::string latin1 = "accents: ";
    for (int byte = 0xC0; byte <= 0xFF; ++byte)
        latin1 += static_cast<char>(byte);
    window->setClipboardText(latin1);
    ASSERT_TRUE(pollUntil([this] { return x.clipboardOwner() != 0; }));

    std::string expected = "accents: ";
    for (int code = 0xC0; code <= 0xFF; ++code) {
        // The two-byte UTF-8 form: 0xFF gives 0xC0 | 3 = 0xC3, then 0x80 | 0x3F = 0xBF.
        expected += static_cast<char>(0xC0 | (code >> 6));
        expected += static_cast<char>(0x80 | (code & 0x3F));
    }
    // The owner of an X clipboard hands its text over on request, so the window has to be polled
    // while the other program reads.
    EXPECT_EQ(xclip::read([this] { window->poll(); }), expected);
    EXPECT_EQ(window->getClipboardText(), latin1);
}

TEST_F(SDLWindowDesktop, AnotherProgramsTextLosesWhatLatin1CannotHold)
{
    window->setClipboardText("mine");
    ASSERT_TRUE(pollUntil([this] { return x.clipboardOwner() != 0; })); // SDL's request reached the server
    const uint64_t before = x.clipboardOwner();
    const xclip::Owner owner(
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \x01\tline\n", [this] { return x.clipboardOwner(); }, before);
    ASSERT_TRUE(owner.owns());
    // The euro sign, the emoji and the control byte 0x01 vanish, leaving their three spaces side
    // by side; tab and newline stay.
    EXPECT_EQ(window->getClipboardText(), "caf\xe9   \tline\n");

    // From the logic thread the text is read on the main thread, at its next poll.
    std::string fromLogic;
    std::atomic<bool> done{false};
    std::thread logic([&] {
        fromLogic = window->getClipboardText();
        done = true;
    });
    // The logic thread waits for the main dispatcher, so joining it without these polls would
    // block.
    pollUntil([&] {
        g_mainDispatcher.poll();
        return done.load();
    });
    logic.join();
    EXPECT_EQ(fromLogic, "caf\xe9   \tline\n");
}

TEST_F(SDLWindowDesktop, TheIconIsTheImagesAndAFaultyOneIsReported)
{
    PngBuilder png;
    png.header(16, 8, 8, 6).imageData(rgbaRows(std::vector<uint32_t>(16 * 8, 0x20A040FF)), 16 * 4, 4).end();
    file("icon.png", png.bytes());
    window->setIcon("/icon.png");
    // Unequal sides would reveal a swapped width and height.
    EXPECT_EQ(x.iconSize(XClient::windowOf(sdlWindow())), (std::pair<long, long>(16, 8)));

    const std::string log = logOf([&] { window->setIcon("/no-icon.png"); });
    EXPECT_TRUE(log.starts_with("ERROR: unable to load icon file /no-icon.png")) << log;
}

TEST_F(SDLWindowDesktop, TheTitleBarColourNeedsAWindow)
{
    SDLWindow unopened;
    EXPECT_EQ(logOf([&] { unopened.setTitleBarColor(Color(0, 0, 0, 255)); }),
              "WARNING: Window not created yet, cannot set title bar color\n");
    EXPECT_EQ(logOf([&] { window->setTitleBarColor(Color(0, 0, 0, 255)); }), "") << "the desktop draws it; debug only";
}

} // namespace
