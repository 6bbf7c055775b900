// The colour cursors' part that is the same on every system: reading the image file.
#include "framework/core/logger.h"
#include "framework/graphics/image.h"
#include "framework/platform/platformwindow.h"

int PlatformWindow::loadMouseCursor(const std::string& file, const Point& hotSpot)
{
    ImagePtr image;
    try {
        image = Image::load(file);
    } catch (const std::exception&) {
        // A file that cannot be read: the line below names it. One that cannot be decoded was logged already.
    }
    if (!image) {
        g_logger.traceError("unable to load cursor image file {}", file);
        return -1;
    }
    return loadMouseCursorImage(image, hotSpot);
}

int PlatformWindow::loadMouseCursorImage(const ImagePtr& image, const Point& hotSpot)
{
    if (image->getChannels() != 4) {
        g_logger.error("the cursor image must have 4 channels");
        return -1;
    }
    return internalLoadMouseCursor(image, hotSpot);
}
