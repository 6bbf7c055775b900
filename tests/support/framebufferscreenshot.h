#pragma once

#include "framework/app/threadpool.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"

#include <string>

// The framebuffer's picture through the program's own screenshot path: encoded and written to the write
// directory under the name by the pool task, then read back from there (null when nothing was written).
inline ImagePtr screenshotOf(FrameBuffer& frameBuffer, const std::string& name)
{
    frameBuffer.doScreenshot(name);
    g_asyncPool.wait();
    return Image::load("/" + name);
}
