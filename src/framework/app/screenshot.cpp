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
#include <memory>

namespace {
constexpr const char* kDefaultScreenshotName = "screenshot.png";

// The screen read straight from OpenGL when no render backend reads it.
void saveWindowPixels(const std::string& name)
{
    const Size size = g_graphics.getViewportSize();
    auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size.area()) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
    g_asyncPool.detach([size, pixels, name] {
        try {
            Image image(size, 4, std::move(*pixels));
            image.flipVertically(); // OpenGL's rows run bottom-up
            image.setOpacity(255);
            image.savePNG(name);
        } catch (const std::exception& e) {
            g_logger.error("Can't do screenshot: {}", e.what());
        }
    });
}
} // namespace

void GraphicalApplication::doScreenshot(std::string name)
{
    if (name.empty()) name = kDefaultScreenshotName;
    g_mainDispatcher.addEvent([name] {
        if (IRenderBackend* backend = g_drawPool.getRenderBackend()) {
            const Size size = g_graphics.getViewportSize();
            ReadbackResult result;
            if (backend->readback({0, Rect(0, 0, size.width(), size.height())}, result) && result.ok) {
                saveReadbackAsPng(std::move(result), name);
                return;
            }
        }
        saveWindowPixels(name);
    });
}

void GraphicalApplication::saveReadbackAsPng(ReadbackResult&& result, std::string name)
{
    g_asyncPool.detach([result = std::move(result), name = std::move(name)]() mutable {
        try {
            Image image(Size(static_cast<int>(result.width), static_cast<int>(result.height)), 4,
                        std::move(result.pixels));
            image.setOpacity(255);
            image.savePNG(name);
        } catch (const std::exception& e) {
            g_logger.error("Can't save screenshot: {}", e.what());
        }
    });
}
