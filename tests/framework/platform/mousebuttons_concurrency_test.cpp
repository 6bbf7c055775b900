#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "framework/app/eventdispatcher.h"
#include "support/fakewindow.h"

namespace {

using namespace std::chrono_literals;

// The logic thread: polls g_dispatcher until told to stop.
class LogicThread
{
public:
    LogicThread()
        : m_thread([this] {
              while (!m_stop) {
                  g_dispatcher.poll();
                  std::this_thread::yield();
              }
          })
    {}
    ~LogicThread()
    {
        m_stop = true;
        m_thread.join();
    }

    // Waits, at most five seconds, until everything posted so far has run on the logic thread.
    bool drain()
    {
        std::atomic<bool> reached{false};
        g_dispatcher.addEvent([&reached] { reached = true; });
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!reached && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return reached;
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Press, release and press again in quick succession while the logic thread clears releases as they come:
// whenever the clear of the first release runs, the second press stays held.
TEST(MouseButtonRace, AClearUndoesOnlyItsOwnPress)
{
    g_dispatcher.init();
    FakeWindow window;
    {
        LogicThread logic;
        for (int round = 0; round < 2000; ++round) {
            window.pressMouseButton(Fw::MouseLeftButton);
            window.releaseMouseButton(Fw::MouseLeftButton);
            window.pressMouseButton(Fw::MouseLeftButton);
            ASSERT_TRUE(logic.drain());
            ASSERT_TRUE(window.isMouseButtonPressed(Fw::MouseLeftButton)) << "round " << round;

            window.releaseMouseButton(Fw::MouseLeftButton);
            ASSERT_TRUE(logic.drain());
            ASSERT_FALSE(window.isMouseButtonPressed(Fw::MouseNoButton)) << "round " << round;
        }
    }
    g_dispatcher.shutdown();
}

// The main thread moves the mouse while the logic thread, as the map view's crosshair and the widget hover do,
// reads where it is: each read is a position that was set, whole, never half of one and half of the next.
TEST(MousePositionRace, TheLogicThreadReadsWholePositions)
{
    FakeWindow window;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const Point position = window.getMousePosition();
            if (position.y != -position.x) ++torn;
        }
    });
    for (int step = 0; step < 20000; ++step)
        window.setMousePosition(Point(step, -step));
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(window.getMousePosition(), Point(19999, -19999));
}

} // namespace
