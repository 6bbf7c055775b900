/*
 * Finds the window through its own display connection, fetches its pixels in one request and
 * converts them one by one through the visual's colour masks; a failure at any step leaves the
 * result null.
 */
#include "support/x11capture.h"

#include "framework/graphics/image.h"
#include "support/x11windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The channel of a pixel that the visual's mask selects, scaled to eight bits.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    // Without a set bit the loop below would have nothing to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    // The largest value the field holds, so a full field gives 255: mask 0xF800 gives shift 11 and
    // maximum 31, and a field of 16 becomes 4080 / 31 = 131.
    const unsigned long maximum = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

} // namespace

ImagePtr captureWindowOfProcess(int pid, const std::string& displayName)
{
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) return nullptr;
    ImagePtr result;
    XWindowAttributes attributes{};
    const Window window = shownWindowOf(display, pid);
    if (window && XGetWindowAttributes(display, window, &attributes)) {
        // XGetImage fails if part of the window lies off the screen; the error handler that
        // shownWindowOf installed is still set, so this yields null instead of ending the process.
        XImage* pixels = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (pixels) {
            result = std::make_shared<Image>(Size(attributes.width, attributes.height));
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(pixels, x, y);
                    const uint8_t rgba[4] = {channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                                             channel(pixel, pixels->blue_mask), 255};
                    result->setPixel(x, y, rgba);
                }
            }
            XDestroyImage(pixels);
        }
    }
    XCloseDisplay(display);
    return result;
}
