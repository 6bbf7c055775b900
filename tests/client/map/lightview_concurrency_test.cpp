#include "client/map/lightview.h"
#include "framework/graphics/textures/texture.h"
#include "lighttesting.h"
#include "support/drawpooltesting.h"

#include <GL/glew.h>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr int kLightFrames = 1000;
const Size kLightCells(16, 16);

// Frame k lights only the cell k mod 256 (an intensity-1 light reaches its own cell alone), at 51.
Point litCellOf(int frame)
{
    return lighttesting::cellCentre(frame % 16, frame / 16 % 16);
}

// The light map's cells that are lit, as the texture holds them; -1 for a picture that is not one frame's.
int litCellOfTexture(const Texture& texture)
{
    texture.bind();
    std::vector<uint8_t> pixels(static_cast<size_t>(kLightCells.width() * kLightCells.height()) * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = -2;
    for (size_t cell = 0; cell * 4 < pixels.size(); ++cell) {
        const uint8_t* p = &pixels[cell * 4];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        if (p[0] != 51 || p[1] != 51 || p[2] != 51 || lit != -2) return -1;
        lit = static_cast<int>(cell);
    }
    return lit;
}

using LightViewConcurrencyTest = DrawPoolTest;

// A recording thread computes and hands over 1,000 light maps while the render side uploads and draws them:
// every picture the texture shows is one whole frame, and the last one arrives.
TEST_F(LightViewConcurrencyTest, TheRenderSideUploadsWholeFramesWhileTheRecorderComputes)
{
    const auto view = std::make_shared<LightView>(Size(-1, -1));
    view->setGlobalLight(Color::black, 0);
    view->resize(kLightCells, lighttesting::kTile);
    ASSERT_NE(view->getLightMap(), nullptr);
    const Rect source(0, 0, kLightCells.width() * lighttesting::kTile, kLightCells.height() * lighttesting::kTile);

    std::atomic<bool> recording{true};
    std::thread recorder([&] {
        for (int frame = 1; frame <= kLightFrames; ++frame) {
            g_drawPool.preDraw(DrawPoolType::LIGHT, [&] {
                view->clear();
                view->addLightSource(litCellOf(frame), {1, 215}, 1.0f);
                view->draw(Rect(0, 0, 64, 64), source);
            });
        }
        recording = false;
    });

    DrawPool& lights = pool(DrawPoolType::LIGHT);
    std::vector<TextureUpload> recorded;
    int uploadsSeen = 0;
    const auto renderOnce = [&] {
        lights.takeNewFrame();
        lights.takeTextureUploads(recorded);
        recorded.clear();
        const uint32_t before = view->getLightMap()->getUpdateCount();
        for (const DrawObject& object : lights.getDrawingObjects())
            if (object.kind == DrawObjectKind::ScaledTexturedRect && object.action) object.action();
        if (view->getLightMap()->getUpdateCount() == before) return;
        ++uploadsSeen;
        ASSERT_GE(litCellOfTexture(*view->getLightMap()), 0) << "a torn or mixed picture";
    };
    while (recording)
        renderOnce();
    recorder.join();
    renderOnce();

    EXPECT_GT(uploadsSeen, 0);
    const Point last = litCellOf(kLightFrames);
    EXPECT_EQ(litCellOfTexture(*view->getLightMap()),
              last.y / lighttesting::kTile * kLightCells.width() + last.x / lighttesting::kTile)
        << "the last frame arrives";
}

} // namespace
