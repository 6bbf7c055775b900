#include "client/game-objects/statictext.h"
#include "client/map/map.h"
#include "framework/app/eventdispatcher.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kCleanedSquares = 64;

// The logic thread queues the clean-up of squares while another thread runs the text dispatcher as the text
// pool's task does: the queue changes hands under the map's lock, and every sign on a cleaned square goes.
TEST(MapTextThreads, CleaningsQueuedFromTheLogicThreadReachTheTextDispatchersThread)
{
    g_textDispatcher.init();
    for (int x = 0; x < kCleanedSquares * 2; ++x) {
        auto sign = std::make_shared<StaticText>();
        sign->setText("sign");
        g_map.addStaticText(sign, Position{x, 100, 7});
    }

    std::atomic<bool> stop{false};
    std::thread texts([&] {
        while (!stop.load())
            g_textDispatcher.poll();
    });
    for (int round = 0; round < 200; ++round)
        for (int x = 0; x < kCleanedSquares; ++x)
            g_map.scheduleStaticTextCleanup(Position{x, 100, 7});
    stop = true;
    texts.join();

    // The last clean-up may have been queued after the thread's last pass.
    g_textDispatcher.poll();
    const std::vector<StaticTextPtr>& left = g_map.getStaticTexts();
    EXPECT_EQ(left.size(), static_cast<size_t>(kCleanedSquares));
    for (const StaticTextPtr& sign : left)
        EXPECT_GE(sign->getPosition().x, kCleanedSquares);
    g_map.cleanTexts();
    g_textDispatcher.shutdown();
}

} // namespace
