// The window procedure: SDL's events as the input events, geometry and handler calls of PlatformWindow.
#include <algorithm>

#include <SDL2/SDL.h>

#include "framework/platform/sdl/sdlkeys.h"
#include "framework/platform/sdl/sdlwindow.h"
#include "framework/stdext/unicode.h"

namespace {

// The bounds boundedSize applies to each side of a reported size.
constexpr Size kLargestSize{7680, 4320};
constexpr Size kSmallestSize{32, 32};

// Buttons without a counterpart give MouseNoButton, which handleMouseButton takes as an event it
// does not handle.
Fw::MouseButton mouseButtonOf(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return Fw::MouseLeftButton;
    case SDL_BUTTON_RIGHT:
        return Fw::MouseRightButton;
    case SDL_BUTTON_MIDDLE:
        return Fw::MouseMidButton;
    case SDL_BUTTON_X1:
        return Fw::MouseXButton1;
    case SDL_BUTTON_X2:
        return Fw::MouseXButton2;
    default:
        return Fw::MouseNoButton;
    }
}

// A coordinate outside the client area (the mouse is captured while a button is held) is kept inside it.
int clampToClient(int coordinate, int extent)
{
    // The extent itself is allowed: for a width of 800, -5 becomes 0 and 900 becomes 800, not 799.
    return coordinate < 0 ? 0 : std::min(coordinate, extent);
}

} // namespace

// Refreshes the modifiers before the dispatch, since the handlers below send out the same
// m_inputEvent.
void SDLWindow::handleEvent(const SDL_Event& event)
{
    const bool keyMessage = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    // Every event carries the modifiers held at that moment; a key event names them itself.
    m_inputEvent.keyboardModifiers =
        keyboardModifiersOf(keyMessage ? event.key.keysym.mod : static_cast<uint16_t>(SDL_GetModState()));

    bool handled = true;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        handled = handleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        handled = handleKeyDown(event.key);
        break;
    case SDL_KEYUP:
        releaseKey(translateSDLKey(m_keyMap, event.key.keysym));
        break;
    case SDL_TEXTINPUT:
        handleTextInput(event.text);
        break;
    case SDL_MOUSEMOTION:
        handleMouseMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handled = handleMouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        handled = handleMouseWheel(event.wheel);
        break;
    default:
        handled = false;
        break;
    }
    // Listeners hear of every handled key event, but of other handled events only while a modifier
    // is held, so plain mouse movement does not reach them here.
    if (handled && (keyMessage || m_inputEvent.keyboardModifiers != Fw::KeyboardNoModifier)) notifyInputListeners();
}

bool SDLWindow::handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
        m_position = Point(event.data1, event.data2);
        return true;
    case SDL_WINDOWEVENT_SHOWN:
        // Set before the size is handled, because handleSizeChange drops sizes while the window is
        // not visible.
        m_visible = true;
        // This event carries no size, so SDL is asked for it; forced, so the resize handler runs
        // even if the size is unchanged.
        handleSizeChange(currentSize(), true);
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        m_maximized = false;
        m_visible = true;
        handleSizeChange(currentSize(), true);
        return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_maximized = true;
        m_visible = true;
        handleSizeChange(currentSize(), true);
        return true;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        m_visible = false;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        handleSizeChange(Size(event.data1, event.data2), false);
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        m_exposed = true;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_focused = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // Done on gaining and losing focus alike: the release of a key let go while another window
        // has the focus does not arrive here, and the key would stay held.
        releaseHeldKeys();
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        // Only asks; whether the window closes is up to the handler.
        if (m_closeHandler) m_closeHandler();
        return true;
    default:
        return false;
    }
}

Size SDLWindow::currentSize() const
{
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return Size(width, height);
}

Size SDLWindow::boundedSize(const Size& size)
{
    // Each side is bounded on its own, so the proportions may change: 10000 x 20 becomes 7680 x
    // 32.
    return Size(std::max(std::min(size.width(), kLargestSize.width()), kSmallestSize.width()),
                std::max(std::min(size.height(), kLargestSize.height()), kSmallestSize.height()));
}

void SDLWindow::handleSizeChange(const Size& reported, bool forced)
{
    if (m_visible) internalRestoreGLContext();
    const Size size = boundedSize(reported);
    // Nothing is stored for a hidden window; the forced call when it is shown again catches up.
    if (!m_visible) return;
    m_exposed = true;
    // Comes after m_exposed is set, so an unchanged size still marks the window as exposed but
    // does not call the resize handler.
    if (!forced && size == m_size) return;
    m_size = size;
    if (m_resizeHandler) m_resizeHandler(m_size);
}

bool SDLWindow::handleKeyDown(const SDL_KeyboardEvent& event)
{
    // Alt+F4 asks to close, as the desktop's shortcut does where a window manager does not take it first.
    if (event.keysym.sym == SDLK_F4 && (event.keysym.mod & KMOD_ALT)) {
        // The key never reaches pressKey, so F4 is not recorded as pressed by this shortcut.
        if (m_closeHandler) m_closeHandler();
        return true;
    }
    pressKey(translateSDLKey(m_keyMap, event.keysym));
    return true;
}

void SDLWindow::handleTextInput(const SDL_TextInputEvent& event)
{
    // One key-text event per typed character that Latin-1 holds; anything else cannot be shown or sent.
    for (const char character : stdext::utf8_to_latin1(event.text)) {
        // Skips control characters. The cast matters where char is signed: é is 0xE9, which would
        // read as -23 and be dropped as if it were one.
        if (static_cast<unsigned char>(character) < 32) continue;
        m_inputEvent.reset(Fw::KeyTextInputEvent);
        m_inputEvent.keyText.assign(1, character);
        handOutInputEvent();
    }
}

void SDLWindow::handleMouseMotion(const SDL_MouseMotionEvent& event)
{
    m_inputEvent.reset(Fw::MouseMoveInputEvent);
    // Clamped in window units first, then divided by the density and truncated: at a density of 2,
    // x = 301 gives 150.
    const float x = static_cast<float>(clampToClient(event.x, m_size.width()));
    const float y = static_cast<float>(clampToClient(event.y, m_size.height()));
    const Point position(static_cast<int>(x / m_displayDensity), static_cast<int>(y / m_displayDensity));
    // Measured from the previous position, so it has to be worked out before setMousePosition
    // takes the new one: from (100, 50) to (104, 47) is (4, -3).
    m_inputEvent.mouseMoved = position - m_inputEvent.mousePos;
    setMousePosition(position);
    handOutInputEvent();
}

bool SDLWindow::handleMouseButton(const SDL_MouseButtonEvent& event)
{
    const Fw::MouseButton button = mouseButtonOf(event.button);
    if (button == Fw::MouseNoButton) return false;
    // SDL captures the mouse while a button is held, so the release comes here even outside the window.
    if (event.type == SDL_MOUSEBUTTONDOWN)
        pressMouseButton(button);
    else
        releaseMouseButton(button);
    return true;
}

bool SDLWindow::handleMouseWheel(const SDL_MouseWheelEvent& event)
{
    // A flipped wheel reports the opposite sign; negating it makes the same turn give the same
    // direction under either setting, so a flipped y of -1 counts as up.
    const int delta = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    if (delta == 0) return false; // a sideways wheel
    m_inputEvent.reset(Fw::MouseWheelInputEvent);
    m_inputEvent.wheelDirection = delta > 0 ? Fw::MouseWheelUp : Fw::MouseWheelDown;
    m_inputEvent.mouseButton = Fw::MouseMidButton;
    handOutInputEvent();
    return true;
}
