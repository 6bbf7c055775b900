// Screenshots of the window: the pixels are read on the main thread, which owns the OpenGL context; the
// PNG is encoded and written on a pool task.
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/app/threadpool.h"
#include "framework/core/logger.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <GL/glew.h>
#include <exception>
#include <string>
#include <vector>

namespace {
constexpr const char* kDefaultScreenshotName = "screenshot.png";

// Encodes the RGBA pixels, made opaque, and writes them on a pool task; a failure is logged after `failure`.
void savePngOnPool(const Size& size, std::vector<uint8_t> pixels, bool bottomRowFirst, std::string name,
                   const char* failure)
{
    g_asyncPool.detach([size, pixels = std::move(pixels), bottomRowFirst, name = std::move(name), failure]() mutable {
        try {
            Image image(size, 4, std::move(pixels));
            if (bottomRowFirst) image.flipVertically();
            image.setOpacity(255);
            image.savePNG(name);
        } catch (const std::exception& e) {
            g_logger.error("{}: {}", failure, e.what());
        }
    });
}

// The screen read straight from OpenGL, whose rows run bottom-up, when no render backend reads it.
void saveWindowPixels(const std::string& name)
{
    const Size size = g_graphics.getViewportSize();
    std::vector<uint8_t> pixels(static_cast<size_t>(size.area()) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    savePngOnPool(size, std::move(pixels), true, name, "Can't do screenshot");
}

// The back buffer as it stands, through the render backend when there is one.
void saveBackBuffer(const std::string& name)
{
    if (IRenderBackend* backend = g_drawPool.getRenderBackend()) {
        const Size size = g_graphics.getViewportSize();
        ReadbackResult result;
        if (backend->readback({0, Rect(0, 0, size.width(), size.height())}, result) && result.ok) {
            GraphicalApplication::saveReadbackAsPng(std::move(result), name);
            return;
        }
    }
    saveWindowPixels(name);
}
} // namespace

void GraphicalApplication::doScreenshot(std::string name)
{
    if (name.empty()) name = kDefaultScreenshotName;
    g_mainDispatcher.addEvent([this, name = std::move(name)]() mutable {
        // Without a render loop nothing draws again: what the back buffer holds is the picture.
        if (isRunning())
            m_pendingScreenshots.push_back(std::move(name));
        else
            saveBackBuffer(name);
    });
}

void GraphicalApplication::takePendingScreenshots()
{
    for (const std::string& name : m_pendingScreenshots)
        saveBackBuffer(name);
    m_pendingScreenshots.clear();
}

void GraphicalApplication::saveReadbackAsPng(ReadbackResult&& result, std::string name)
{
    savePngOnPool(Size(static_cast<int>(result.width), static_cast<int>(result.height)), std::move(result.pixels),
                  false, std::move(name), "Can't save screenshot");
}
