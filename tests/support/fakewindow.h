#pragma once

#include <string>

#include "framework/platform/platformwindow.h"

// A platform window without a native side: the input state machine of PlatformWindow, driven by the test
// as the native message handling would drive it.
class FakeWindow : public PlatformWindow
{
public:
    void init() override {}
    void terminate() override {}
    void move(const Point& position) override { m_position = position; }
    void resize(const Size& size) override { m_size = size; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    void maximize() override { m_maximized = true; }
    void poll() override { repeatHeldKeys(); }
    void swapBuffers() override {}
    void setTitle(const std::string&) override {}
    void setMinimumSize(const Size& minimumSize) override { m_minimumSize = minimumSize; }
    void setFullscreen(bool fullscreen) override { m_fullscreen = fullscreen; }
    void setVerticalSync(bool enable) override { m_verticalSync = enable; }
    Size getDisplaySize() const override { return {1920, 1080}; }
    std::string getPlatformType() const override { return "FAKE"; }

    using PlatformWindow::pressKey;
    using PlatformWindow::pressMouseButton;
    using PlatformWindow::releaseHeldKeys;
    using PlatformWindow::releaseKey;
    using PlatformWindow::releaseMouseButton;
    using PlatformWindow::storeUnmaximizedGeometry;

    void setKeyboardModifiers(int modifiers) { m_inputEvent.keyboardModifiers = modifiers; }
    // Hands out an event of that type with nothing else set (a mouse move, say).
    void handOut(Fw::InputEventType type)
    {
        m_inputEvent.reset(type);
        handOutInputEvent();
    }
};
