/*
 * Opens a connection of its own to the X server, so that a test can act on a window from outside
 * the program that made it. Focus changes and key events end in XSync, so the server has processed
 * them by the time the call returns. The two static helpers work without that connection and take
 * the window's X11 handles from SDL.
 */
#include "xclient.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

XClient::XClient() : m_display(XOpenDisplay(nullptr)) {}

XClient::~XClient()
{
    if (m_display) XCloseDisplay(m_display);
}

uint64_t XClient::windowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the struct, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

void XClient::requestRefusedSize(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XResizeWindow(info.info.x11.display, info.info.x11.window, 0, 0);
    // Waits for the server's reply, so that the error for the refused size has been handled before
    // the test goes on.
    XSync(info.info.x11.display, False);
}

void XClient::focus(uint64_t window)
{
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

void XClient::key(uint64_t keysym, bool down)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
    XSync(m_display, False);
}

void XClient::press(uint64_t keysym)
{
    key(keysym, true);
}

void XClient::release(uint64_t keysym)
{
    key(keysym, false);
}

void XClient::tap(uint64_t keysym)
{
    press(keysym);
    release(keysym);
}

bool XClient::numLockOn()
{
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    // The modifier bit of Num Lock depends on the keymap, so it is looked up; with no bit bound
    // the mask is 0 and the answer is false.
    return (state.locked_mods & XkbKeysymToModifiers(m_display, XK_Num_Lock)) != 0;
}

std::string XClient::windowClass(uint64_t window)
{
    XClassHint hint{};
    if (!XGetClassHint(m_display, window, &hint)) return {};
    std::string result = std::string(hint.res_name ? hint.res_name : "") + "/" + (hint.res_class ? hint.res_class : "");
    // Xlib allocated both strings for the caller, so they are freed once copied.
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

std::pair<long, long> XClient::iconSize(uint64_t window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(m_display, "_NET_WM_ICON", False);
    // Asks for the first two items only, the width and height that precede the pixels.
    XGetWindowProperty(m_display, window, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &remaining, &data);
    std::pair<long, long> size{0, 0};
    if (data && count == 2) {
        // Xlib returns items of format 32 as longs, even where a long has 64 bits; read as 32-bit
        // values, the second would not be the height.
        const auto* values = reinterpret_cast<const long*>(data);
        size = {values[0], values[1]};
    }
    if (data) XFree(data);
    return size;
}

uint64_t XClient::clipboardOwner()
{
    return XGetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False));
}
