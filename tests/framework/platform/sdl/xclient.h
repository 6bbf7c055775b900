#pragma once

#include <cstdint>
#include <string>
#include <utility>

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
    // Asks, on the window's own connection, for a size the X server refuses (0 × 0) and waits for the answer.
    static void requestRefusedSize(SDL_Window* window);

    void focus(uint64_t window);
    // Key presses by keysym (XK_...), each sent to the server before the call returns.
    void press(uint64_t keysym);
    void release(uint64_t keysym);
    void tap(uint64_t keysym);
    bool numLockOn();
    // WM_CLASS as "instance/class".
    std::string windowClass(uint64_t window);
    // The first icon's width and height of _NET_WM_ICON; 0 × 0 without one.
    std::pair<long, long> iconSize(uint64_t window);
    // The window owning the CLIPBOARD selection, 0 for none.
    uint64_t clipboardOwner();

private:
    void key(uint64_t keysym, bool down);

    _XDisplay* m_display{nullptr};
};
