#include "client/things/spriteappearances.h"
#include "framework/core/clock.h"
#include "framework/graphics/image.h"
#include "support/resourcefixture.h"
#include "support/sheetwriter.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr uint32_t kFirstCell = 0xFF070001;
constexpr auto kPatience = std::chrono::seconds(60);

uint32_t firstPixel(const ImagePtr& image)
{
    const uint8_t* pixel = image->getPixelData();
    return pixel[0] | pixel[1] << 8 | pixel[2] << 16 | uint32_t{pixel[3]} << 24;
}

class SpriteSheetThreads : public WorkDirTest
{
protected:
    void SetUp() override
    {
        WorkDirTest::SetUp();
        g_clock.update();
        g_spriteAppearances.init();
        g_spriteAppearances.setPath("/sheets/");
        m_temp.write("work/sheets/one.lzma", SheetWriter().write(SheetWriter::bitmap(SheetWriter::cells(32, 32))));
        g_spriteAppearances.addSpriteSheet(1, 144, 0, "one.lzma");
    }
    void TearDown() override
    {
        g_spriteAppearances.terminate();
        WorkDirTest::TearDown();
    }
};

struct Answer
{
    ImagePtr image;
    bool loading{false};
};

TEST_F(SpriteSheetThreads, OneThreadDecodesASheetWhileTheOtherHearsItIsLoading)
{
    bool overlapped = false;
    for (int round = 0; round < 200 && !overlapped; ++round) {
        std::atomic<int> ready{0};
        Answer answers[2];
        const auto ask = [&](int i) {
            ready.fetch_add(1);
            while (ready.load() < 2)
                std::this_thread::yield();
            answers[i].image = g_spriteAppearances.getSpriteImage(1, answers[i].loading);
        };
        std::thread first(ask, 0);
        std::thread second(ask, 1);
        first.join();
        second.join();

        int decoded = 0;
        for (const Answer& answer : answers) {
            if (answer.image) {
                ++decoded;
                EXPECT_EQ(firstPixel(answer.image), kFirstCell);
            } else {
                EXPECT_TRUE(answer.loading);
            }
        }
        EXPECT_GE(decoded, 1);
        overlapped = decoded == 1;
        g_spriteAppearances.release(0, 0);
    }
    EXPECT_TRUE(overlapped) << "the two threads never asked while the sheet was being decoded";
}

TEST_F(SpriteSheetThreads, FreeingASheetLeavesTheSpritesBeingCutWhole)
{
    std::atomic<bool> stop{false};
    std::atomic<int> copies{0};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!stop.load()) {
            bool loading = false;
            const ImagePtr image = g_spriteAppearances.getSpriteImage(1, loading);
            if (image && firstPixel(image) != kFirstCell) wrong.fetch_add(1);
            if (!image && !loading) wrong.fetch_add(1);
            copies.fetch_add(1);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (int frees = 0; frees < 20 && std::chrono::steady_clock::now() < deadline; ++frees) {
        const int seen = copies.load();
        while (copies.load() < seen + 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        g_spriteAppearances.release(0, 0);
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(copies.load(), 20);
}

} // namespace
