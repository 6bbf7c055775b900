#include "framework/app/framecounter.h"

#include "framework/stdext/time.h"

#include <algorithm>

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;
// Each frame ends about this much before its ideal time, so that the sleep's wake-up lag does not make it late.
constexpr int64_t kWakeUpMargin = 1'000;
constexpr uint16_t kSlowestLogicRate = 60;
constexpr uint16_t kFastestLogicRate = 240;
} // namespace

FrameCounter::FrameCounter(TimeSource time) : m_time(time)
{
    m_lastSecond = static_cast<uint32_t>(m_time.micros() / 1000);
    m_lastFrame = m_time.micros();
}

FrameCounter::TimeSource FrameCounter::steadyTime()
{
    return TimeSource{stdext::micros, stdext::microsleep};
}

uint16_t FrameCounter::limit() const
{
    // A cap that the target rate overrode would be no cap: the slower of the two rates that are set holds.
    const uint16_t target = getTargetFps();
    const uint16_t max = getMaxFps();
    if (target == 0 || max == 0) return target != 0 ? target : max;
    return std::min(target, max);
}

bool FrameCounter::update()
{
    if (const uint16_t fps = limit(); fps != 0) {
        // In the low 32 bits, wrapping, as the pacing has always computed it.
        const auto wait = static_cast<int32_t>(static_cast<uint32_t>(m_lastFrame) + kMicrosPerSecond / fps -
                                               static_cast<uint32_t>(m_time.micros()) - kWakeUpMargin);
        if (wait > 0) m_time.microsleep(std::min<int64_t>(wait, kMicrosPerSecond));
    }
    m_lastFrame = m_time.micros();

    ++m_frames;
    if (m_frames == getFps()) return false;
    const auto nowMillis = static_cast<uint32_t>(m_time.micros() / 1000);
    if (nowMillis - m_lastSecond <= 1000) return false;
    m_fps.store(m_frames, std::memory_order_relaxed);
    m_lastSecond = nowMillis;
    m_frames = 0;
    return true;
}

void FrameCounter::retuneFrom(const FrameCounter& render)
{
    const int twice = 2 * render.getFps();
    setTargetFps(static_cast<uint16_t>(std::clamp<int>(twice, kSlowestLogicRate, kFastestLogicRate)));
}

void FrameCounter::restartPacing()
{
    m_lastFrame = m_time.micros();
}
