// What the window shares with the desktop around it: its icon, the clipboard and the title bar.
#include <chrono>
#include <future>
#include <memory>

#include <SDL2/SDL.h>

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/geometry/color.h"
#include "framework/platform/sdl/sdlwindow.h"
#include "framework/stdext/thread.h"
#include "framework/stdext/unicode.h"

namespace {
// A frame or two of the main thread; past it the clipboard counts as empty rather than stall the caller.
constexpr auto kClipboardWait = std::chrono::seconds(1);
} // namespace

void SDLWindow::setIcon(const std::string& iconFile)
{
    g_mainDispatcher.addEvent([this, iconFile] {
        ImagePtr image;
        try {
            image = Image::load(iconFile);
        } catch (const std::exception&) {
            // A file that cannot be read: the line below names it. One that cannot be decoded was logged.
        }
        if (!image) {
            g_logger.traceError("unable to load icon file {}", iconFile);
            return;
        }
        if (image->getChannels() != 4) {
            g_logger.error("the app icon must have 4 channels");
            return;
        }
        if (!m_window) return;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(image->getPixelData(), image->getWidth(), image->getHeight(), 32,
                                               image->getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(m_window, surface);
        SDL_FreeSurface(surface);
    });
}

void SDLWindow::setClipboardText(const std::string& text)
{
    g_mainDispatcher.addEvent([text] { SDL_SetClipboardText(stdext::latin1_to_utf8(text).c_str()); });
}

std::string SDLWindow::readClipboard()
{
    char* text = SDL_GetClipboardText();
    std::string latin1 = stdext::utf8_to_latin1(text ? text : "");
    SDL_free(text);
    return latin1;
}

std::string SDLWindow::getClipboardText()
{
    if (stdext::getThreadId() == g_mainThreadId) return readClipboard();
    // SDL reads another program's selection by pumping the display's events, which is the main thread's
    // work: the text is read there at its next poll while this thread waits. A dropped task (the main
    // dispatcher has stopped) breaks the promise, which reads as empty text.
    auto promise = std::make_shared<std::promise<std::string>>();
    std::future<std::string> text = promise->get_future();
    g_mainDispatcher.addEvent([this, promise] { promise->set_value(readClipboard()); });
    if (text.wait_for(kClipboardWait) != std::future_status::ready) return {};
    try {
        return text.get();
    } catch (const std::future_error&) {
        return {};
    }
}

void SDLWindow::setTitleBarColor(const Color& color)
{
    g_mainDispatcher.addEvent([this, color] {
        if (!m_window) {
            g_logger.warning("Window not created yet, cannot set title bar color");
            return;
        }
        // The window manager draws the title bar on X11 and offers no colour of it to the program.
        g_logger.debug("Failed to set title bar color RGB({}, {}, {}): the window manager draws the title bar",
                       static_cast<int>(color.r() * 255), static_cast<int>(color.g() * 255),
                       static_cast<int>(color.b() * 255));
    });
}
