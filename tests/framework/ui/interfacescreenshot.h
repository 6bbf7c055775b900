#pragma once

#include "framework/graphics/framebuffer.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uimanager.h"
#include "support/framebufferscreenshot.h"

#include <string>

// The interface as the logic loop records it and the render loop draws it, read back from the screenshot of
// the interface pool that is written to the write directory under the name.
inline ImagePtr interfaceScreenshot(const std::string& name)
{
    g_ui.render(DrawPoolType::FOREGROUND);
    g_drawPool.draw();
    return screenshotOf(*g_drawPool.get(DrawPoolType::FOREGROUND)->getFrameBuffer(), name);
}
