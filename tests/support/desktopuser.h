#pragma once

#include <string>

struct _XDisplay;

// A person at a program's window on an X server: moves the mouse, clicks and types through XTest, so the
// program receives the same window events that real input gives it. Positions are in window pixels.
class DesktopUser
{
public:
    explicit DesktopUser(const std::string& displayName);
    ~DesktopUser();
    DesktopUser(const DesktopUser&) = delete;
    DesktopUser& operator=(const DesktopUser&) = delete;

    // Waits for the process's window and gives it the keyboard; false when none was shown in time.
    bool findWindowOf(int pid, int timeoutSeconds);

    void moveMouse(int x, int y);
    // A press and release of the mouse button (X numbering: 1 left, 3 right).
    void click(int x, int y, unsigned int button = 1);
    // The left button pressed at one point, the mouse carried in small steps to another, released there.
    void drag(int fromX, int fromY, int toX, int toY);
    // Each character as its key, with Shift where the keyboard map needs it.
    void type(const std::string& text);
    // A key by keysym (XK_...), with Shift held when asked.
    void tap(unsigned long keysym, bool shift = false);
    // As the window manager's close button does.
    void closeWindow();

private:
    void key(unsigned long keysym, bool down);

    _XDisplay* m_display{nullptr};
    unsigned long m_window{0};
    int m_windowX{0};
    int m_windowY{0};
};
