#include "framework/platform/sdl/sdlwindow.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/platform/fatalerror.h"
#include "framework/platform/sdl/sdlkeys.h"
#include "framework/platform/sdl/x11errors.h"
#include "framework/stdext/unicode.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
SDLWindow sdlWindow;
constexpr Size kDefaultSize{600, 480};

// Centred on the display; a window larger than the display keeps its top-left corner on it.
Point centredOn(const Size& display, const Size& size)
{
    return Point(std::max(0, (display.width() - size.width()) / 2),
                 std::max(0, (display.height() - size.height()) / 2));
}
} // namespace

PlatformWindow& g_window = sdlWindow;

SDLWindow::SDLWindow()
{
    m_size = kDefaultSize;
    m_minimumSize = kDefaultSize;
    m_keyMap = makeSDLKeyMap();
}

void SDLWindow::init()
{
    // SDL reads the class name when its video starts; a name the user set in the environment stays.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClassName, 0);
    // GLEW is built for GLX, so the window lives on X11 (XWayland on a Wayland desktop).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // SIGINT and SIGTERM are the application's own close requests, and closing the window is the close
    // handler's decision: SDL must not turn either into a quit of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        g_logger.fatal("Unable to open a display: {}. Set DISPLAY (or WAYLAND_DISPLAY) to the display of your "
                       "desktop, or run the program under xvfb-run.",
                       SDL_GetError());
    x11errors::install();

    internalCreateWindow();
    if (g_configs.getRenderBackend() == "vulkan") {
        g_logger.info("renderBackend=vulkan: skipping OpenGL context creation");
        return;
    }
    internalCreateGLContext();
    internalRestoreGLContext();
}

void SDLWindow::internalCreateWindow()
{
    // What the pixel format asks for: 32-bit RGBA, double-buffered, no depth or stencil (all drawing is
    // two-dimensional). On X11 the window's visual is chosen from these when it is created.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    m_defaultCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    const Size display = getDisplaySize();
    m_position = centredOn(display, m_size);
    storeUnmaximizedGeometry();

    // Made for OpenGL even on the Vulkan path, so that the fallback can still make its context on it.
    m_window = SDL_CreateWindow("", m_position.x, m_position.y, m_size.width(), m_size.height(),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window) g_logger.fatal("Unable to create window: {}", SDL_GetError());
    SDL_SetWindowMinimumSize(m_window, m_minimumSize.width(), m_minimumSize.height());
    SDL_SetCursor(m_defaultCursor);
}

void SDLWindow::internalCreateGLContext()
{
    m_glContext = SDL_GL_CreateContext(m_window);
    if (!m_glContext) g_logger.fatal("Unable to create GL context: {}", SDL_GetError());
    // GLEW's function pointers belong to the context that is current while it initialises.
    if (SDL_GL_MakeCurrent(m_window, m_glContext) != 0)
        g_logger.fatal("Unable to make current GL context: {}", SDL_GetError());
    if (const GLenum result = glewInit(); result != GLEW_OK)
        g_logger.fatal("Unable to initialize GLEW: {}", reinterpret_cast<const char*>(glewGetErrorString(result)));
}

void SDLWindow::internalRestoreGLContext()
{
    if (!m_glContext) return;
    if (SDL_GL_MakeCurrent(m_window, m_glContext) != 0)
        g_logger.fatal("Unable to make current GL context: {}", SDL_GetError());
}

void SDLWindow::internalDestroyGLContext()
{
    if (!m_glContext) return;
    if (SDL_GL_MakeCurrent(m_window, nullptr) != 0)
        g_logger.error("Release of the GL context failed: {}", SDL_GetError());
    SDL_GL_DeleteContext(m_glContext);
    m_glContext = nullptr;
}

void SDLWindow::ensureGLContext()
{
    if (m_glContext) return;
    internalCreateGLContext();
    internalRestoreGLContext();
}

void SDLWindow::terminate()
{
    destroyCursors();
    internalDestroyGLContext();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SDLWindow::move(const Point& position)
{
    g_mainDispatcher.addEvent([this, position] {
        if (!m_window) return;
        m_keepsCentred = false;
        SDL_SetWindowPosition(m_window, position.x, position.y);
        takeNativeGeometry();
    });
}

void SDLWindow::resize(const Size& size)
{
    g_mainDispatcher.addEvent([this, size] {
        if (!m_window) return;
        if (size.width() < m_minimumSize.width() || size.height() < m_minimumSize.height()) return;
        const Size bounded = boundedSize(size);
        SDL_SetWindowSize(m_window, bounded.width(), bounded.height());
        // The start-up script sizes the window before anyone has seen it: it opens centred at that size,
        // not at the corner that centred the default size. Once shown or placed, the placement stays.
        if (m_keepsCentred) {
            const Point centred = centredOn(getDisplaySize(), bounded);
            SDL_SetWindowPosition(m_window, centred.x, centred.y);
        }
        takeNativeGeometry();
    });
}

void SDLWindow::show()
{
    g_mainDispatcher.addEvent([this] {
        m_hidden = false;
        if (!m_window) return;
        m_keepsCentred = false;
        SDL_ShowWindow(m_window);
        if (m_maximized) SDL_MaximizeWindow(m_window);
    });
}

void SDLWindow::hide()
{
    g_mainDispatcher.addEvent([this] {
        m_hidden = true;
        if (m_window) SDL_HideWindow(m_window);
    });
}

void SDLWindow::maximize()
{
    g_mainDispatcher.addEvent([this] {
        if (m_hidden)
            m_maximized = true; // the next show maximizes
        else if (m_window)
            SDL_MaximizeWindow(m_window);
    });
}

void SDLWindow::poll()
{
    repeatHeldKeys();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
    storeUnmaximizedGeometry();
    animateCursor();
}

void SDLWindow::swapBuffers()
{
    if (m_glContext) SDL_GL_SwapWindow(m_window);
}

void SDLWindow::displayFatalError(const std::string& message)
{
    writeFatalErrorText(message);
    // Nothing may wait for a person in an unattended run: tests and make test set the variable.
    if (std::getenv("MARLWICK_NO_DIALOGS")) return;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "FATAL ERROR", stdext::latin1_to_utf8(message).c_str(), m_window);
}

void SDLWindow::setTitle(const std::string& title)
{
    g_mainDispatcher.addEvent([this, title] {
        if (m_window) SDL_SetWindowTitle(m_window, stdext::latin1_to_utf8(title).c_str());
    });
}

void SDLWindow::setMinimumSize(const Size& minimumSize)
{
    g_mainDispatcher.addEvent([this, minimumSize] {
        // A minimum the display cannot show would push the window off it, and the X server refuses sizes
        // past its own limits.
        const Size display = getDisplaySize();
        const bool known = display.width() > 0 && display.height() > 0;
        const Size largest = boundedSize(known ? display : Size(INT_MAX, INT_MAX));
        m_minimumSize = Size(std::clamp(minimumSize.width(), 0, largest.width()),
                             std::clamp(minimumSize.height(), 0, largest.height()));
        // SDL refuses a minimum below one pixel.
        if (m_window)
            SDL_SetWindowMinimumSize(m_window, std::max(m_minimumSize.width(), 1), std::max(m_minimumSize.height(), 1));
    });
}

void SDLWindow::setFullscreen(bool fullscreen)
{
    if (fullscreen == m_fullscreen) return;
    m_fullscreen = fullscreen;
    g_mainDispatcher.addEvent([this, fullscreen] { applyFullscreen(fullscreen); });
}

void SDLWindow::applyFullscreen(bool fullscreen)
{
    if (!m_window) return;
    if (fullscreen) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        SDL_GetWindowSize(m_window, &width, &height);
        m_windowedPlacement = {Point(x, y), Size(width, height),
                               (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0};
        // Borderless at the display's size, above other windows: the desktop's own fullscreen state.
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(m_window, 0);
        if (m_windowedPlacement.maximized) {
            SDL_MaximizeWindow(m_window);
        } else {
            SDL_SetWindowSize(m_window, m_windowedPlacement.size.width(), m_windowedPlacement.size.height());
            SDL_SetWindowPosition(m_window, m_windowedPlacement.position.x, m_windowedPlacement.position.y);
        }
    }
    takeNativeGeometry();
}

void SDLWindow::takeNativeGeometry()
{
    // SDL reports no move, and not always a size change, for what the program itself asked of the window.
    int x = 0, y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    m_position = Point(x, y);
    handleSizeChange(currentSize(), false);
}

void SDLWindow::setVerticalSync(bool enable)
{
    m_verticalSync = enable;
    g_mainDispatcher.addEvent([this, enable] {
        // A driver that cannot change the swap interval keeps its own; that is not an error.
        if (m_glContext) SDL_GL_SetSwapInterval(enable ? 1 : 0);
    });
}

Size SDLWindow::getDisplaySize() const
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Size(0, 0);
    return Size(mode.w, mode.h);
}
