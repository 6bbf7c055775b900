#include "support/x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace {

// The process that owns a window, as _NET_WM_PID tells; 0 when the window does not say.
long ownerOf(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// A window listed a moment ago may be gone by the time it is asked about (the program makes and drops
// helper windows while it starts): the request then fails and the window counts as not shown, instead of
// Xlib's default handler ending the test.
int ignoreGoneWindows(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

unsigned long shownWindowOf(Display* display, long pid)
{
    XSetErrorHandler(ignoreGoneWindows);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (ownerOf(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

unsigned long waitForShownWindowOf(Display* display, long pid, int timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    Window window = 0;
    while (!(window = shownWindowOf(display, pid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return window;
}

void askWindowToClose(Display* display, unsigned long window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool closeWindowOfProcess(int pid, int timeoutSeconds, const std::string& displayName)
{
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) return false;
    const Window window = waitForShownWindowOf(display, pid, timeoutSeconds);
    if (window) askWindowToClose(display, window);
    XCloseDisplay(display);
    return window != 0;
}

bool disconnectProcess(int pid, int timeoutSeconds, const std::string& displayName)
{
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) return false;
    const Window window = waitForShownWindowOf(display, pid, timeoutSeconds);
    if (window) XKillClient(display, window);
    XCloseDisplay(display);
    return window != 0;
}
