#pragma once

#include <string>
#include <vector>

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
    void showMouse() override {}
    void hideMouse() override {}
    // Cursor files are not read: a name holding "missing" fails, any other gets the next id.
    int loadMouseCursor(const std::string& file, const Point&) override
    {
        if (file.find("missing") != std::string::npos) return -1;
        loadedCursors.push_back(file);
        return static_cast<int>(loadedCursors.size()) - 1;
    }
    void setMouseCursor(int cursorId) override { shownCursor = cursorId; }
    void restoreMouseCursor() override { shownCursor = kNormalCursor; }
    void setIcon(const std::string&) override {}
    void setClipboardText(const std::string& text) override { m_clipboard = text; }
    Size getDisplaySize() const override { return {1920, 1080}; }
    std::string getClipboardText() override { return m_clipboard; }
    std::string getPlatformType() const override { return "FAKE"; }

    static constexpr int kNormalCursor = -1;
    std::vector<std::string> loadedCursors;
    int shownCursor = kNormalCursor;

    using PlatformWindow::pressKey;
    using PlatformWindow::pressMouseButton;
    using PlatformWindow::releaseHeldKeys;
    using PlatformWindow::releaseKey;
    using PlatformWindow::releaseMouseButton;
    using PlatformWindow::setMousePosition;
    using PlatformWindow::storeUnmaximizedGeometry;

    void setKeyboardModifiers(int modifiers) { m_inputEvent.keyboardModifiers = modifiers; }
    // What a screen of more pixels than interface points would give.
    void setDisplayDensity(float density) { m_displayDensity = density; }
    // Hands out an event of that type with nothing else set (a mouse move, say).
    void handOut(Fw::InputEventType type)
    {
        m_inputEvent.reset(type);
        handOutInputEvent();
    }

protected:
    int internalLoadMouseCursor(const ImagePtr&, const Point&) override { return -1; }

private:
    std::string m_clipboard;
};
