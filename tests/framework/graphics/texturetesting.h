#pragma once

#include "framework/app/eventdispatcher.h"
#include "framework/geometry/size.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/png/pngwriter.h"
#include "framework/graphics/textures/texturemanager.h"
#include "support/glfixture.h"
#include "support/pngbuilder.h"
#include "support/resourcefixture.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Images and PNG files for the texture tests; pixels are RGBA with red in the low byte.

inline ImagePtr imageOf(const Size& size, const std::vector<uint32_t>& pixels)
{
    return std::make_shared<Image>(size, 4, reinterpret_cast<const uint8_t*>(pixels.data()));
}

inline ImagePtr filledImage(const Size& size, uint32_t rgba)
{
    return imageOf(size, std::vector<uint32_t>(static_cast<size_t>(size.area()), rgba));
}

inline std::string pngOf(const Size& size, uint32_t rgba)
{
    const std::vector<uint32_t> pixels(static_cast<size_t>(size.area()), rgba);
    std::ostringstream out;
    savePNG(out, size.width(), size.height(), 4, reinterpret_cast<const uint8_t*>(pixels.data()));
    return out.str();
}

// An animation of 1x1 frames (0xRRGGBBAA each), every frame shown for the delay in milliseconds.
inline std::string apngOf(const std::vector<uint32_t>& frames, uint16_t delayMillis, uint32_t plays)
{
    PngBuilder png;
    png.header(1, 1, 8, 6).animationControl(static_cast<uint32_t>(frames.size()), plays);
    for (size_t i = 0; i < frames.size(); ++i) {
        png.frameControl(1, 1, 0, 0, delayMillis, 1000, 0, 0);
        if (i == 0)
            png.imageData(rgbaRows({frames[i]}), 4, 4);
        else
            png.frameData(rgbaRows({frames[i]}), 4, 4);
    }
    return png.end().bytes();
}

// A work directory of the test's own and the graphics started on the window's context.
class TextureFileTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        startTestGraphics();
    }
    void TearDown() override
    {
        stopTestGraphics();
        ResourceTest::TearDown();
    }

    // Writes a file of the work directory.
    void work(const std::string& name, std::string_view bytes) const { m_temp.write("work/" + name, bytes); }
};

// A work directory of the test's own and the graphics started without an OpenGL context, as the pool workers
// see textures before their first use; the main-thread dispatcher runs.
class ContextlessTextureTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        g_mainDispatcher.init();
        g_graphics.init();
    }
    void TearDown() override
    {
        g_textures.clearCache();
        g_graphics.terminate();
        g_mainDispatcher.shutdown();
        ResourceTest::TearDown();
    }
};
