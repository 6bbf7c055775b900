#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct _XDisplay;

// A second client of the window's X server: types and moves keyboard focus as a user would (XTest), and
// reads what the desktop reads of a window.
class XClient
{
public:
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    static uint64_t windowOf(SDL_Window* window);

    void focus(uint64_t window);
    // Key presses by keysym (XK_...), each sent to the server before the call returns.
    void press(uint64_t keysym);
    void release(uint64_t keysym);
    void tap(uint64_t keysym);
    bool numLockOn();
    // WM_CLASS as "instance/class".
    std::string windowClass(uint64_t window);

private:
    void key(uint64_t keysym, bool down);

    _XDisplay* m_display{nullptr};
};
