#include "framework/platform/sdl/x11errors.h"

#include "framework/core/logger.h"

#include <X11/Xlib.h>
#include <csignal>

namespace {

int logRefusedRequest(Display* display, XErrorEvent* error)
{
    char text[256]{};
    XGetErrorText(display, error->error_code, text, sizeof text);
    g_logger.error("The X server refused a request ({}; request {}.{}); the window goes on without it", text,
                   static_cast<int>(error->request_code), static_cast<int>(error->minor_code));
    return 0;
}

int endOnLostConnection(Display* display)
{
    g_logger.fatal("The connection to the X display {} was lost. Start the program again once the display "
                   "is back.",
                   DisplayString(display));
    return 0;
}

} // namespace

namespace x11errors {

void install()
{
    XSetErrorHandler(logRefusedRequest);
    XSetIOErrorHandler(endOnLostConnection);
    // Writing to a display that went away raises SIGPIPE, which would end the process silently before Xlib
    // reports the lost connection: ignored, the write fails and the handler above says what happened.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace x11errors
