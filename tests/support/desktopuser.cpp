/*
 * Sends mouse and keyboard input to another process's window through the XTest extension.
 * findWindowOf has to succeed first: it stores the window and its place on the screen, which the
 * mouse methods add to their positions. Each event is followed by XSync, so the server has handled
 * it, and by a short pause for the program.
 */
#include "support/desktopuser.h"

#include "support/x11windows.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <thread>

namespace {
// Time for the program to take each event in, as a person's fastest typing would leave it.
void letTheProgramCatchUp()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}
} // namespace

// When the display cannot be opened m_display stays null, and findWindowOf then answers false.
DesktopUser::DesktopUser(const std::string& displayName) : m_display(XOpenDisplay(displayName.c_str())) {}

DesktopUser::~DesktopUser()
{
    if (m_display) XCloseDisplay(m_display);
}

bool DesktopUser::findWindowOf(int pid, int timeoutSeconds)
{
    if (!m_display) return false;
    m_window = waitForShownWindowOf(m_display, pid, timeoutSeconds);
    if (!m_window) return false;
    Window child = 0;
    // Finds where the window's top left corner lies on the screen. This is read once, so after the
    // window moves findWindowOf must run again before the mouse is used.
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &m_windowX, &m_windowY, &child);
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XSync(m_display, False);
    return true;
}

void DesktopUser::moveMouse(int x, int y)
{
    // Screen -1 is the one the pointer is on. XTest takes a delay as its last argument, and
    // CurrentTime, being 0, means none. With the window at 200, 100 the point 10, 5 becomes 210,
    // 105.
    XTestFakeMotionEvent(m_display, -1, m_windowX + x, m_windowY + y, CurrentTime);
    XSync(m_display, False);
    letTheProgramCatchUp();
}

void DesktopUser::click(int x, int y, unsigned int button)
{
    moveMouse(x, y);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XSync(m_display, False);
    letTheProgramCatchUp();
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XSync(m_display, False);
    letTheProgramCatchUp();
}

void DesktopUser::drag(int fromX, int fromY, int toX, int toY)
{
    // Several motions between press and release, as a hand makes them.
    constexpr int kSteps = 8;
    moveMouse(fromX, fromY);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XSync(m_display, False);
    letTheProgramCatchUp();
    // Multiplying before dividing keeps the integer steps even and makes the last one land exactly
    // on the target: from 10 to 30 the first stop is 12 and the eighth 30.
    for (int step = 1; step <= kSteps; ++step)
        moveMouse(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
    letTheProgramCatchUp();
}

// Each press needs its release, or the server goes on treating the key as held.
void DesktopUser::key(unsigned long keysym, bool down)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
    XSync(m_display, False);
    letTheProgramCatchUp();
}

void DesktopUser::tap(unsigned long keysym, bool shift)
{
    // Shift goes down before the key and up after it, so that it covers the whole stroke.
    if (shift) key(XK_Shift_L, true);
    key(keysym, true);
    key(keysym, false);
    if (shift) key(XK_Shift_L, false);
}

void DesktopUser::type(const std::string& text)
{
    for (const char character : text) {
        // Latin-1 characters are their own keysyms; the unshifted level of their key tells whether Shift is needed.
        const auto keysym = static_cast<unsigned long>(static_cast<unsigned char>(character));
        // Only the first layout group is consulted. For "A" the key's plain level gives "a", which
        // differs, so Shift is held; for "a" it matches.
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        tap(keysym, XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym);
    }
}

void DesktopUser::closeWindow()
{
    if (m_window) askWindowToClose(m_display, m_window);
}
