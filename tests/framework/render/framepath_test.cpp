#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/renderregistry.h"
#include "support/drawpooltesting.h"
#include "support/resourcefixture.h"

#include <GL/glew.h>
#include <cstring>

namespace {

class FramePathTest : public DrawPoolTest
{
protected:
    // The pixel at (1, 1) of the interface pool's framebuffer, as the backend reads it.
    static std::string foregroundPixel()
    {
        RenderRegistry::instance().bindTarget(5, pool(DrawPoolType::FOREGROUND).getFrameBuffer().get());
        ReadbackResult result;
        EXPECT_TRUE(g_drawPool.getRenderBackend()->readback({5, Rect(1, 1, 1, 1)}, result));
        uint32_t rgba = 0;
        if (result.pixels.size() == 4) std::memcpy(&rgba, result.pixels.data(), 4);
        return rgbaText(rgba);
    }
    // Paints over what the frame path left in the framebuffer, as if its contents had gone.
    static void spoilForeground()
    {
        FrameBuffer& target = *pool(DrawPoolType::FOREGROUND).getFrameBuffer();
        target.bindTarget();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        target.releaseTarget();
    }
};

TEST_F(FramePathTest, AnUnchangedPoolIsOnlyCompositedOnceTheScreenSizeHeldForAFrame)
{
    ASSERT_EQ(g_drawPool.getRenderPath(), DrawPoolManager::RenderPath::Frame);
    g_graphics.resize(Size(g_window.getWidth() - 8, g_window.getHeight() - 8));
    pool(DrawPoolType::FOREGROUND).resize(Size(16, 16));
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 16, 16), kRed); });
    g_drawPool.draw();
    EXPECT_EQ(foregroundPixel(), "255,0,0,255");

    // The frame after a resize draws the pools' targets again as well (a software rasteriser's cached picture
    // can come out black in it); from the next one on, an unchanged pool is only composited.
    g_graphics.resize(g_window.getSize());
    for (const char* frame : {"the resize's frame", "the frame after it"}) {
        spoilForeground();
        g_drawPool.draw();
        EXPECT_EQ(foregroundPixel(), "255,0,0,255") << frame << " must redraw every pool framebuffer";
    }
    spoilForeground();
    g_drawPool.draw();
    EXPECT_EQ(foregroundPixel(), "0,0,255,255") << "an unchanged signature must not re-run the pool's passes";
}

TEST_F(FramePathTest, AResizedPoolFramebufferIsRedrawnThoughItsRecordingIsUnchanged)
{
    g_graphics.resize(g_window.getSize());
    const auto record = [] {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 16, 16), kRed); });
    };
    for (const Size& size : {Size(16, 16), Size(24, 24)}) {
        pool(DrawPoolType::FOREGROUND).resize(size);
        record();
        g_drawPool.draw();
        EXPECT_EQ(foregroundPixel(), "255,0,0,255") << "at " << size.width() << "x" << size.height();
    }
}

TEST_F(FramePathTest, AnIncompleteProgramFallsBackOnceWarnedAndStillShows)
{
    g_graphics.resize(g_window.getSize());
    pool(DrawPoolType::FOREGROUND).resize(Size(16, 16));
    const auto record = [] {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] {
            g_drawPool.addFilledRect(Rect(0, 0, 16, 16), kBlue);
            g_drawPool.addAction([] {});
        });
    };
    record();
    EXPECT_EQ(logOf([] { g_drawPool.draw(); }),
              "WARNING: [render] pool 4 compiled incompletely; this frame and any like it fall back to the legacy "
              "path\n");
    EXPECT_EQ(foregroundPixel(), "0,0,255,255");
    record();
    EXPECT_EQ(logOf([] { g_drawPool.draw(); }), "");
}

} // namespace
