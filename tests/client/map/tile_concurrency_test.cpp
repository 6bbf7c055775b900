#include "client/map/map.h"
#include "client/map/tile.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Covers a square from the first floors below 6 only; the answers never change, so any wrong one is a lost
// or torn bit of the tile's caches.
class FloorSight : public MapSightQueries
{
public:
    bool isSightClear(const Position& /*from*/, const Position& /*to*/) override { return true; }
    bool isCovered(const Position& /*position*/, bool& /*loading*/, int firstFloor) override { return firstFloor < 6; }
    bool isCompletelyCovered(const Position& /*position*/, bool& /*loading*/, int firstFloor) override
    {
        return firstFloor < 6;
    }
};

TEST(TileThreads, TwoThreadsAnswerCoveringForDifferentFirstFloorsOfOneTile)
{
    g_map.setSightQueries(std::make_shared<FloorSight>());
    const auto tile = std::make_shared<Tile>(Position{100, 100, 7});
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    auto answer = [&](int8_t firstFloor, bool covered) {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) {
            if (tile->isCovered(firstFloor) != covered) ++wrong;
            if (i % 3 == 0) tile->resetCoveredCache(static_cast<uint8_t>(firstFloor));
        }
    };
    std::thread covered(answer, 5, true);
    std::thread open(answer, 6, false);
    covered.join();
    open.join();
    g_map.setSightQueries(nullptr);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
