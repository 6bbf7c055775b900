#include "framework/render/glbackend.h"

#include "framework/graphics/graphics.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>
#include <algorithm>
#include <cstring>

bool GLBackend::init()
{
    return g_window.hasGLContext();
}

bool GLBackend::readback(const ReadbackRequest& request, ReadbackResult& result)
{
    result.ok = false;
    if (!g_window.hasGLContext() || request.source != 0) return false;

    const Size target = g_graphics.getViewportSize();
    const int width = target.width();
    const int height = target.height();
    Rect region = request.region;
    if (!region.isValid()) region = Rect(0, 0, width, height);
    if (width - 1 < region.left() || region.right() < 0 || height - 1 < region.top() || region.bottom() < 0)
        return false;
    const int x1 = std::max(region.left(), 0);
    const int x2 = std::min(region.right(), width - 1);
    const int y1 = std::max(region.top(), 0);
    const int y2 = std::min(region.bottom(), height - 1);
    if (x2 < x1 || y2 < y1) return false;

    const int w = x2 - x1 + 1;
    const int h = y2 - y1 + 1;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * h, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x1, height - y1 - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

    // OpenGL's rows run bottom-up; the result's run top-down.
    result.pixels.resize(bottomUp.size());
    for (int row = 0; row < h; ++row)
        std::memcpy(result.pixels.data() + rowBytes * row, bottomUp.data() + rowBytes * (h - 1 - row), rowBytes);
    result.width = static_cast<uint32_t>(w);
    result.height = static_cast<uint32_t>(h);
    result.ok = true;
    return true;
}
