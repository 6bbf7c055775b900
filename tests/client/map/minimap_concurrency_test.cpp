#include "client/map/minimap.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kMinimapRows = 8;

// The logic thread records tiles and empties the minimap while a route-search worker reads tiles through the
// locked copy: the worker sees every tile either not yet recorded or recorded whole, never half written, and
// the blocks it holds outlive the clean-up that drops them from the minimap.
TEST(MinimapThreads, RecordingAndCleaningWhileAWorkerReadsCopies)
{
    g_minimap.init();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread worker([&] {
        while (!stop.load()) {
            for (int y = 0; y < kMinimapRows; ++y) {
                // Each row falls into a block of its own.
                const auto [tile, block] = g_minimap.getTileCopy({y * 64, y * 64, 7});
                const bool untouched = tile == MinimapTile{};
                const bool recorded = tile == MinimapTile{MinimapTileNotPathable | MinimapTileNotWalkable, 255, 10};
                if (!untouched && !recorded) ++torn;
                if (block && block->getSize() != Size(64, 64)) ++torn;
                ++reads;
            }
        }
    });
    for (int round = 0; round < 300; ++round) {
        for (int y = 0; y < kMinimapRows; ++y)
            g_minimap.updateTile({y * 64, y * 64, 7}, nullptr);
        if (round % 3 == 0) g_minimap.clean();
    }
    // The worker reads at least once after the last change.
    const int seen = reads.load();
    while (reads.load() < seen + kMinimapRows)
        std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_EQ(torn.load(), 0);
    g_minimap.terminate();
}

} // namespace
