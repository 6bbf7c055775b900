#include "client/map/map.h"
#include "client/map/minimap.h"
#include "framework/app/eventdispatcher.h"
#include "support/dispatcherpump.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Route searches run on the pool's workers, reading the minimap through its lock, while the logic thread keeps
// recording squares on their way and emptying the minimap; every search still answers once, on the logic thread.
TEST(PathFindingThreads, SearchesReadTheMinimapWhileTheLogicThreadWritesIt)
{
    g_minimap.init();
    DispatcherPump pump;
    const Position start{1000, 1000, 7};
    constexpr int kSearches = 8;
    std::vector<int> answers(kSearches, 0);
    for (int i = 0; i < kSearches; ++i)
        g_map.findPathAsync(start, start.translated(20 + i, i), [&answers, i](const PathFindResultPtr&) { ++answers[i]; });

    const auto allAnswered = [&answers] {
        for (const int count : answers)
            if (count == 0) return false;
        return true;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; !allAnswered() && std::chrono::steady_clock::now() < giveUp; ++round) {
        // Walls appear across the searched area and go again.
        g_minimap.updateTile(start.translated(round % 24, round % 7 - 3), nullptr);
        if (round % 50 == 49) g_minimap.clean();
        g_dispatcher.poll();
    }
    pump.pump();
    EXPECT_EQ(answers, std::vector<int>(kSearches, 1));
    g_minimap.terminate();
}

} // namespace
