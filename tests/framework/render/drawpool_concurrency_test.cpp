#include "framework/core/clock.h"
#include "framework/graphics/graphics.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/frame/framecompiler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 10'000;

// Frame k draws k % 5 + 1 rects of distinct colours, all on row k.
int rectsOf(int frame)
{
    return frame % 5 + 1;
}

void drawFrame(int frame)
{
    for (int i = 0; i < rectsOf(frame); ++i)
        g_drawPool.addFilledRect(Rect(i * 2, frame, 1, 1), Color(i * 40, 0, 0, 255));
}

int rowOf(const DrawObject& object)
{
    return static_cast<int>(object.coords->getVertexArray().data()[1]);
}

// Compiled on the recording thread: the program names the frame and the number of objects it saw.
void compileRows(const DrawPool& pool, PoolProgram& program)
{
    uint64_t geometry = 0;
    int row = 0;
    for (const DrawObject& object : pool.getRecordedObjects()) {
        if (object.action) continue;
        row = rowOf(object);
        ++geometry;
    }
    program.signature = static_cast<uint64_t>(row) * 100 + geometry;
}

class DrawPoolConcurrencyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_clock.set(10'000'000);
        // After init, which installs the compiler of the render path it chooses.
        g_drawPool.init();
        DrawPool::setFrameCompiler(compileRows);
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        DrawPool::setFrameCompiler(nullptr);
    }
};

// One thread records two pools frame after frame, another asks for repaints, and the main thread takes
// what was published: every frame it takes is whole (all its objects, with the program compiled from them),
// frames only ever move forward, and no texture upload is lost on the way.
TEST_F(DrawPoolConcurrencyTest, EveryFrameIsTakenWholeOrDropped)
{
    std::atomic<bool> recording{true};
    std::thread recorder([&] {
        const uint8_t pixel[4] = {1, 2, 3, 4};
        for (int frame = 1; frame <= kFrames; ++frame) {
            g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [frame] { drawFrame(frame); });
            // The interface changes every 64th frame only, so most of its recordings are unchanged.
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [frame, &pixel] {
                g_drawPool.getCurrentPool().addTextureUpload(70000 + frame, Size(1, 1), pixel, 4);
                drawFrame(frame / 64);
            });
        }
        recording = false;
    });
    std::thread repainter([&] {
        while (recording)
            g_drawPool.repaint(DrawPoolType::FOREGROUND);
    });

    DrawPool& creatures = *g_drawPool.get(DrawPoolType::CREATURE_INFORMATION);
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    std::vector<TextureUpload> uploads;
    size_t uploadCount = 0;
    int lastFrame = 0;
    int takes = 0;
    const auto take = [&] {
        PoolProgram* const program = creatures.takePublished();
        // The uploads travel with the program; before the pool's first program they wait in the pool.
        if (const PoolProgram* interface = foreground.takePublished()) uploadCount += interface->uploads.size();
        foreground.takeTextureUploads(uploads);
        uploadCount += uploads.size();
        uploads.clear();
        g_clock.set(g_clock.micros() + 1000);
        const auto& objects = creatures.getDrawingObjects();
        if (objects.empty() || rowOf(objects.front()) == lastFrame) return;
        ASSERT_NE(program, nullptr);
        const int frame = rowOf(objects.front());
        ASSERT_GT(frame, lastFrame) << "frames only move forward";
        lastFrame = frame;
        ASSERT_EQ(objects.size(), static_cast<size_t>(rectsOf(frame))) << "frame " << frame;
        for (const DrawObject& object : objects)
            ASSERT_EQ(rowOf(object), frame) << "a frame is never mixed with another";
        ASSERT_EQ(program->signature, static_cast<uint64_t>(frame) * 100 + objects.size())
            << "the program came with its recording";
        ++takes;
    };
    while (recording)
        take();
    recorder.join();
    repainter.join();
    take();

    EXPECT_EQ(lastFrame, kFrames) << "the last frame arrives";
    EXPECT_GT(takes, 0);
    EXPECT_EQ(uploadCount, static_cast<size_t>(kFrames)) << "every upload arrives, dropped frames or not";
}

// The graphics started without a context of their own, so that framebuffers get their sizes, and the frame
// path's compiler.
class PoolFrameBufferConcurrencyTest : public DrawPoolConcurrencyTest
{
protected:
    void SetUp() override
    {
        g_graphics.init();
        DrawPoolConcurrencyTest::SetUp();
        installFrameCompiler();
    }
    void TearDown() override
    {
        DrawPoolConcurrencyTest::TearDown();
        g_graphics.terminate();
    }
};

// The main thread resizes the interface pool's framebuffer, as a window resize does, while another thread
// records and compiles the pool: each compiled program sees one of the sizes whole, with the scale that came
// with it, and the compile never reads a framebuffer texture the resize is replacing.
TEST_F(PoolFrameBufferConcurrencyTest, ACompileSeesEachResizeWhole)
{
    struct Extent
    {
        int side;
        float scale;
    };
    // A side seen with another side's scale is a torn read.
    constexpr std::array<Extent, 3> kExtents{{{16, 1.0f}, {32, 2.0f}, {48, 3.0f}}};
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    foreground.resize(Size(16, 16));

    std::atomic<bool> recording{true};
    std::thread recorder([&] {
        for (int frame = 1; frame <= kFrames; ++frame) {
            g_drawPool.repaint(DrawPoolType::FOREGROUND);
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] {
                // Clipped to the whole target, which the compile scales by the target's scale.
                g_drawPool.setClipRect(Rect(0, 0, 1000, 1000));
                g_drawPool.addFilledRect(Rect(0, 0, 8, 8), Color(255, 0, 0, 255));
            });
        }
        recording = false;
    });

    size_t resizes = 0;
    int checked = 0;
    while (recording) {
        const Extent& extent = kExtents[resizes++ % kExtents.size()];
        foreground.resize(Size(extent.side, extent.side), extent.scale);
        const PoolProgram* const program = foreground.takePublished();
        if (!program || program->passes.empty() || program->passes.front().packets.empty()) continue;
        const RenderPass& pass = program->passes.front();
        const int side = pass.targetSize.width();
        const auto seen =
            std::find_if(kExtents.begin(), kExtents.end(), [side](const Extent& e) { return e.side == side; });
        if (seen == kExtents.end()) {
            ADD_FAILURE() << "a side the main thread never set: " << side;
            break;
        }
        EXPECT_EQ(pass.targetSize.height(), side);
        EXPECT_EQ(pass.packets.front().scissor.width(), static_cast<int>(static_cast<float>(side) * seen->scale))
            << "the scale of another size at " << side;
        if (HasFailure()) break;
        ++checked;
    }
    recorder.join();
    EXPECT_GT(checked, 0);
}

} // namespace
