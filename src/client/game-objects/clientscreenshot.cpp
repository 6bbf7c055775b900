// The picture of the map: the map pool's frame buffer is read on the main thread, which owns the graphics
// context, and saved as a PNG on a pool task, inside the write directory like every screenshot.
#include "client/game-objects/client.h"
#include "client/game/gameconfig.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/frame/renderframe.h"

#include <utility>

namespace {
constexpr const char* kDefaultMapScreenshotName = "screenshot_map.png";

void readMapPool(const FrameBufferPtr& frameBuffer, int spriteSize, std::string name)
{
    IRenderBackend* backend = g_drawPool.getRenderBackend();
    if (!backend || !frameBuffer->getTexture()) return;
    // One tile is cut from the left and top edges, two from the right and bottom: the view draws a margin
    // of tiles there that the screen does not show.
    const Size size = frameBuffer->getSize();
    const Rect region = Rect::fromCorners(spriteSize, spriteSize, size.width() - 2 * spriteSize - 1,
                                          size.height() - 2 * spriteSize - 1);
    if (!region.isValid()) {
        // An invalid region would read the whole frame buffer.
        g_logger.error("Can't do map screenshot: cropping the tiles at the edges leaves nothing of the {}x{} map",
                       size.width(), size.height());
        return;
    }
    ReadbackResult result;
    const ReadbackRequest request{RenderTarget::poolHandle(static_cast<uint8_t>(DrawPoolType::MAP)), region};
    if (backend->readback(request, result) && result.ok && !result.pixels.empty())
        GraphicalApplication::saveReadbackAsPng(std::move(result), std::move(name));
}
} // namespace

void Client::doMapScreenshot(const std::string& name)
{
    if (!getMapWidget()) return;
    std::string fileName = name.empty() ? kDefaultMapScreenshotName : name;
    const DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
    FrameBufferPtr frameBuffer = pool ? pool->getFrameBuffer() : nullptr;
    if (!frameBuffer) return;
    const int spriteSize = g_gameConfig.getSpriteSize();
    if (!g_drawPool.getRenderBackend()) {
        frameBuffer->doScreenshot(std::move(fileName), static_cast<uint16_t>(3 * spriteSize),
                                  static_cast<uint16_t>(3 * spriteSize));
        return;
    }
    g_mainDispatcher.addEvent(
        [frameBuffer = std::move(frameBuffer), spriteSize, fileName = std::move(fileName)]() mutable {
            readMapPool(frameBuffer, spriteSize, std::move(fileName));
        });
}
