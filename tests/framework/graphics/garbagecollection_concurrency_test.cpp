#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "texturetesting.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The collection and the memory report read the cached textures on the logic thread while the main thread
// uploads, drops and reloads their pixels.
class GarbageCollectionConcurrency : public ContextlessTextureTest
{
protected:
    void SetUp() override
    {
        ContextlessTextureTest::SetUp();
        g_clock.set(1'000'000'000);
    }
    void TearDown() override
    {
        ContextlessTextureTest::TearDown();
        g_clock.update();
    }
};

TEST_F(GarbageCollectionConcurrency, LogicThreadStepsReadTexturesWhileTheMainThreadReloadsTheirPixels)
{
    m_temp.write("work/t.png", pngOf(Size(8, 8), 0xff0000ff));
    const TexturePtr texture = g_textures.getTexture("/t.png");
    ASSERT_TRUE(texture && texture->getPendingImage());
    // Idle long enough for the pixel-copy step to take it.
    g_clock.set(1'000'000'000 + 31'000'000);

    std::atomic<bool> collecting{true};
    std::thread logic([&] {
        for (int round = 0; round < 200; ++round) {
            GarbageCollection::pendingImages();
            logOf([] { GarbageCollection::reportMemory(); });
        }
        collecting = false;
    });
    const ImagePtr pixels = filledImage(Size(8, 8), 0x00ff00ff);
    while (collecting) {
        // What the collection's release does, the next use reloading the file (without a context); then a live
        // reload, which a context uploads under a new name.
        texture->releasePendingImage();
        texture->create();
        texture->setPendingImage(pixels);
        texture->create();
        g_mainDispatcher.poll();
    }
    logic.join();
    g_mainDispatcher.poll();

    texture->create();
    EXPECT_TRUE(texture->getId() != 0 || texture->getPendingImage()) << "uploaded, or its pixels are waiting";
}

} // namespace
