#pragma once

#include <atomic>
#include <cstdint>

// Paces one loop to a rate limit and counts its frames per second. Both loops use one: the render loop's
// limit is set by scripts, the logic loop's follows the measured render rate (retuneFrom).
class FrameCounter
{
public:
    // The monotonic clock and the sleep it paces with; tests give a fake clock whose sleep advances it.
    struct TimeSource
    {
        int64_t (*micros)();
        void (*microsleep)(int64_t us);
    };

    explicit FrameCounter(TimeSource time = steadyTime());

    static TimeSource steadyTime();

    // Sleeps until the frame's period (less a millisecond) has passed since the last one, then counts the
    // frame; true once a second, when a new rate was taken.
    bool update();
    // The logic loop runs at twice the render rate, never below 60 or above 240 iterations a second.
    void retuneFrom(const FrameCounter& render);
    // Starts the pacing from now, after a start-up that took longer than a frame.
    void restartPacing();

    uint16_t getFps() const { return m_fps.load(std::memory_order_relaxed); }
    uint16_t getMaxFps() const { return m_maxFps.load(std::memory_order_relaxed); }
    uint16_t getTargetFps() const { return m_targetFps.load(std::memory_order_relaxed); }
    void setMaxFps(uint16_t maxFps) { m_maxFps.store(maxFps, std::memory_order_relaxed); }
    void setTargetFps(uint16_t targetFps)
    {
        if (getTargetFps() != targetFps) m_targetFps.store(targetFps, std::memory_order_relaxed);
    }
    void resetTargetFps() { m_targetFps.store(0, std::memory_order_relaxed); }

private:
    // The lower of targetFps and maxFps, leaving out either when it is 0; 0 is unlimited.
    uint16_t limit() const;

    TimeSource m_time;
    // Written by one loop and read by the other and by scripts.
    std::atomic<uint16_t> m_maxFps{0};
    std::atomic<uint16_t> m_targetFps{60};
    std::atomic<uint16_t> m_fps{0};
    uint16_t m_frames{0};
    uint32_t m_lastSecond{0};
    int64_t m_lastFrame{0};
};
