#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "framework/core/timer.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/platform/inputevent.h"
#include "framework/platform/mousebuttonstates.h"

class Color;

// The native window that the rest of the program draws into and takes its input from (`g_window`). This
// class holds what is the same on every system: the geometry and state flags, the state of every key with
// its auto-repeat, the held mouse buttons, the input event being filled and the handlers that receive input,
// size changes and close requests. The native work happens on the main thread; scripts read the state from
// the logic thread.
class PlatformWindow
{
public:
    using CloseHandler = std::function<void()>;
    using ResizeHandler = std::function<void(const Size&)>;
    using InputHandler = std::function<void(const InputEvent&)>;

    struct KeyState
    {
        int64_t firstPressTicks{0}; // frame-clock milliseconds when the key went down
        int64_t lastRepeatTicks{0}; // of the last key-press event
        bool pressed{false};
        uint8_t repeatDelay{30}; // milliseconds between repeated key-press events
    };

    virtual void init() = 0;
    virtual void terminate() = 0;
    virtual void* getNativeHandle() { return nullptr; }
    virtual void move(const Point& position) = 0;
    virtual void resize(const Size& size) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void maximize() = 0;
    // Pumps the pending window messages; the handlers run inside it.
    virtual void poll() = 0;
    virtual void swapBuffers() = 0;
    virtual bool hasGLContext() const { return true; }
    // Creates the OpenGL context on the existing window when there is none yet.
    virtual void ensureGLContext() {}
    // One more or one fewer request to show the mouse cursor; it shows while the requests are at least 0.
    virtual void showMouse() = 0;
    virtual void hideMouse() = 0;
    // Shows the message to the user before the process ends; called by the logger, on any thread.
    virtual void displayFatalError(const std::string& /*message*/) {}
    // A colour cursor from an RGBA image file (every frame of an animated one); its id, or -1.
    virtual int loadMouseCursor(const std::string& file, const Point& hotSpot);
    virtual void setMouseCursor(int cursorId) = 0;
    // Back to the normal arrow.
    virtual void restoreMouseCursor() = 0;
    // One of the system's cursors by name ("text", "hand", ...); an unknown name gives the arrow.
    virtual void setSystemCursor(const std::string& /*name*/) {}
    virtual void setTitle(const std::string& title) = 0;
    virtual void setMinimumSize(const Size& minimumSize) = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual void setVerticalSync(bool enable) = 0;
    virtual void setIcon(const std::string& iconFile) = 0;
    // Latin-1 text.
    virtual void setClipboardText(const std::string& text) = 0;
    virtual void setTitleBarColor(const Color& /*color*/) {}
    virtual Size getDisplaySize() const = 0;
    // As Latin-1: characters it cannot hold and control characters other than tab and line breaks are dropped.
    virtual std::string getClipboardText() = 0;
    virtual std::string getPlatformType() const = 0;

    // loadMouseCursor's second half, for an image already decoded: -1 unless it has 4 channels.
    int loadMouseCursorImage(const ImagePtr& image, const Point& hotSpot);

    Size getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    Point getPosition() const { return m_position; }
    int getX() const { return m_position.x; }
    int getY() const { return m_position.y; }
    Size getUnmaximizedSize() const { return m_unmaximizedSize; }
    Point getUnmaximizedPos() const { return m_unmaximizedPos; }
    Point getMousePosition() const
    {
        const uint64_t packed = m_publishedMousePosition.load(std::memory_order_relaxed);
        return {static_cast<int32_t>(packed >> 32), static_cast<int32_t>(packed & 0xFFFFFFFFu)};
    }
    int getKeyboardModifiers() const { return m_inputEvent.keyboardModifiers; }
    // False for a code above 150.
    bool isKeyPressed(Fw::Key key) const { return key < Fw::KeyCount && m_keyStates[key].pressed; }
    // Milliseconds between the repeated key-press events of a held key; ignored for a code above 150.
    void setKeyDelay(Fw::Key key, uint8_t delay);
    // Button 0 asks whether any button is held.
    bool isMouseButtonPressed(Fw::MouseButton button) const { return m_mouseButtons.isPressed(button); }
    // Read by the logic loop too, which idles while the window is hidden.
    bool isVisible() const { return m_visible.load(std::memory_order_relaxed); }
    bool hasFocus() const { return m_focused; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isMaximized() const { return m_maximized; }
    float getDisplayDensity() const { return m_displayDensity; }
    int getDisplayWidth() const { return getDisplaySize().width(); }
    int getDisplayHeight() const { return getDisplaySize().height(); }

    // Whether the shown pixels were lost or changed size since the last call (shown, uncovered, resized): the
    // next frame must be presented even when nothing in it changed. Main thread.
    bool takeExposure() { return std::exchange(m_exposed, false); }

    // The application sets the three handlers after init and before the window is first shown.
    void setCloseHandler(CloseHandler handler) { m_closeHandler = std::move(handler); }
    void setResizeHandler(ResizeHandler handler) { m_resizeHandler = std::move(handler); }
    void setInputHandler(InputHandler handler) { m_inputHandler = std::move(handler); }
    // Listeners see every key message and every message handled while a modifier is held.
    void addInputListener(InputHandler listener) { m_inputListeners.push_back(std::move(listener)); }

protected:
    // The one instance is a global, never deleted through this class.
    ~PlatformWindow() = default;

    // Makes the native cursor of every frame of the 4-channel image; its id, or -1.
    virtual int internalLoadMouseCursor(const ImagePtr& image, const Point& hotSpot) = 0;

    // Key 0 is ignored. A key already down gives nothing: repetition is repeatHeldKeys' work.
    void pressKey(Fw::Key key);
    // Releasing Num Lock first releases the held keypad digits, whose meaning changes with it.
    void releaseKey(Fw::Key key);
    // On focus changes: releases every held key in ascending order, clears modifiers and buttons.
    void releaseHeldKeys();
    // First step of every poll: key-press events for held keys whose repeat delay has passed.
    void repeatHeldKeys();
    // Remembers the geometry unless maximized or fullscreen, so that scripts can restore it.
    void storeUnmaximizedGeometry();
    // A mouse-press event; the button counts as held from now on.
    void pressMouseButton(Fw::MouseButton button);
    // A mouse-release event. The button stays held for the events queued to the logic thread before it: its
    // clear is posted to g_dispatcher first, then the event is handed out.
    void releaseMouseButton(Fw::MouseButton button);

    // Calls the input handler, when there is one, with the event being filled.
    void handOutInputEvent();
    // Moves the event's mouse position, and publishes it whole to the logic thread, whose map view and widget
    // hover read it while the main thread fills the next event.
    void setMousePosition(const Point& position);
    void notifyInputListeners();

    absl::flat_hash_map<int32_t, Fw::Key> m_keyMap;
    std::array<KeyState, Fw::KeyCount> m_keyStates{};
    Timer m_keyRepeatTimer;
    Size m_size;
    Size m_minimumSize;
    Point m_position;
    Size m_unmaximizedSize;
    Point m_unmaximizedPos;
    InputEvent m_inputEvent;
    std::atomic<uint64_t> m_publishedMousePosition{0};
    MouseButtonStates m_mouseButtons;
    std::atomic<bool> m_visible{false};
    bool m_focused{false};
    bool m_fullscreen{false};
    bool m_maximized{false};
    bool m_verticalSync{false};
    bool m_exposed{true};
    float m_displayDensity{1.0f};
    CloseHandler m_closeHandler;
    ResizeHandler m_resizeHandler;
    InputHandler m_inputHandler;
    std::vector<InputHandler> m_inputListeners;
};

extern PlatformWindow& g_window;
