/*
 * Runs a countdown and shows it as a clockwise wipe, with optional remaining time as text.
 * Starting makes a first update at once; each update reads the clock, sets percentage and text,
 * calls the script, and then either schedules the next update or stops and reports the finish. The
 * running flag, start time, elapsed time and pending event are shared by these steps, and stopping
 * is what brings them to rest. Drawing depends on the percentage alone, so a percentage set by
 * hand shows the same wipe.
 */
#include "client/widgets/uiprogressrect.h"

#include "client/widgets/finiteprogressvalue.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <algorithm>
#include <fmt/format.h>

namespace {
constexpr int32_t kUpdateIntervalMs = 100;
} // namespace

UIProgressRect::~UIProgressRect()
{
    stop();
    m_updateEvent.reset();
}

void UIProgressRect::setPercent(float percent)
{
    if (!isFiniteProgressValue(percent, "percent", *this)) return;
    percent = std::clamp(percent, 0.0f, 100.0f);
    if (percent == m_percent) return;
    m_percent = percent;
    repaint();
}

void UIProgressRect::start()
{
    // Ends an earlier countdown first, so that two chains of updates do not run side by side.
    stop();
    // Nothing to count: scripts still get an update and then the finish, both before this call
    // returns.
    if (m_duration == 0) {
        setPercent(100.0f);
        if (m_showTime) setText("");
        callLuaField("onProgressUpdate", 100.0f, 0u, 0u);
        callLuaField("onProgressFinish");
        return;
    }
    m_running = true;
    // A destroyed widget hears no more of its countdown, and its pending update no longer keeps it alive.
    addOnDestroyCallback("progress-countdown", [this] { stop(); });
    m_startTime = g_clock.millis();
    m_elapsed = 0;
    setPercent(0.0f);
    if (m_showTime) setText("");
    // The first update runs inside this call, so scripts hear of the start without waiting for the
    // interval.
    updateProgress();
}

// Cancels the pending update and freezes the elapsed time at the last update. The finish callback
// is not called from here, so a countdown stopped early does not report one.
void UIProgressRect::stop()
{
    if (m_updateEvent) {
        m_updateEvent->cancel();
        m_updateEvent.reset();
    }
    if (m_running) {
        m_elapsed = std::min(m_elapsed, m_duration);
        m_running = false;
    }
}

void UIProgressRect::showTime(bool show)
{
    if (show == m_showTime) return;
    m_showTime = show;
    // Switched on in mid-countdown, the text appears at once from the last update's time; without
    // a countdown it stays as it is.
    if (!show)
        setText("");
    else if (m_running)
        updateTimeText(m_elapsed < m_duration ? m_duration - m_elapsed : 0);
}

void UIProgressRect::showProgress(bool show)
{
    if (show == m_showProgress) return;
    m_showProgress = show;
    repaint();
}

uint32_t UIProgressRect::getTimeElapsed() const
{
    // At rest the stored value counts; while running the clock is read afresh, so the result can
    // be ahead of the last update.
    if (!m_running) return std::min(m_duration, m_elapsed);
    // A clock reading before the start time counts as 0. Capping at the duration before narrowing
    // makes the value fit 32 bits.
    const int64_t since = std::max<int64_t>(0, g_clock.millis() - m_startTime);
    return static_cast<uint32_t>(std::min<int64_t>(m_duration, since));
}

std::string UIProgressRect::formatRemaining(uint32_t remaining)
{
    // No time left gives an empty text, which clears the label at the end.
    if (remaining == 0) return {};
    const float seconds = static_cast<float>(remaining) / 1000.0f;
    // Precision grows as time runs out: 12300 ms gives "12s", 3456 gives "3.5s" and 250 gives
    // "0.25s". Rounding follows the choice of format, so 9960 gives "10.0s".
    if (seconds >= 10.0f) return fmt::format("{:.0f}s", seconds);
    if (seconds >= 1.0f) return fmt::format("{:.1f}s", seconds);
    return fmt::format("{:.2f}s", seconds);
}

void UIProgressRect::updateProgress()
{
    // An update that arrives after a stop ends here, without a script call or a new event.
    if (!m_running) return;
    m_elapsed = getTimeElapsed();
    // With a duration of 2000 and 500 elapsed, the percentage is 25 and 1500 remain.
    setPercent(m_duration == 0 ? 100.0f : static_cast<float>(m_elapsed) * 100.0f / static_cast<float>(m_duration));
    // The duration may have shrunk below the elapsed time since the countdown started.
    const uint32_t remaining = m_elapsed < m_duration ? m_duration - m_elapsed : 0;
    updateTimeText(remaining);
    callLuaField("onProgressUpdate", m_percent, remaining, m_elapsed);
    if (m_elapsed >= m_duration) {
        // Stopped before the script is told, so the finish callback can start a new countdown
        // without it being stopped here afterwards.
        stop();
        callLuaField("onProgressFinish");
    } else {
        scheduleNextUpdate();
    }
}

void UIProgressRect::scheduleNextUpdate()
{
    // The callback's reference keeps the widget alive while its countdown runs.
    auto self = static_self_cast<UIProgressRect>();
    m_updateEvent = g_dispatcher.scheduleEvent(
        [self] {
            // The event has fired, so it is released before the update, which may store the next
            // event in the same field.
            self->m_updateEvent.reset();
            self->updateProgress();
        },
        kUpdateIntervalMs);
}

void UIProgressRect::updateTimeText(uint32_t remaining)
{
    if (m_showTime) setText(formatRemaining(remaining));
}

void UIProgressRect::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "percent")
            setPercent(node->value<float>());
        else if (tag == "duration")
            setDuration(node->value<uint32_t>());
        else if (tag == "show-time")
            showTime(node->value<bool>());
        else if (tag == "show-progress")
            showProgress(node->value<bool>());
    }
}

void UIProgressRect::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    // Drawn first, so the wipe lies beneath image, border, icon and text.
    if (m_showProgress) drawWipe();
    drawImage(getRect());
    drawBorder(getRect());
    drawIcon(getRect());
    drawText(getRect());
}

// Covers the part still to come with up to five triangles from the centre, one each for the right
// half of the top, the right side, the bottom, the left side and the left half of the top. A
// triangle shrinks clockwise while the percentage crosses its range and is then left out. At 50
// the first two are gone, the bottom one is about half open and the last two are whole; at 100
// nothing is covered.
void UIProgressRect::drawWipe()
{
    const Rect padding = getPaddingRect();
    const int x1 = padding.left(), y1 = padding.top(), x2 = padding.right(), y2 = padding.bottom();
    const Point centre((x1 + x2) / 2, (y1 + y2) / 2);
    const float p = m_percent;
    // Whole percent points into the segment starting at base, scaled to length over the segment's span.
    const auto along = [p](int length, double base, double span) {
        // A range not yet reached gives 0, which leaves its triangle whole. Fractions are cut off:
        // at 50 percent the bottom has 12.5 points, counted as 12, so a width of 100 opens 100 *
        // 12 / 25 = 48 pixels.
        const int t = std::max(0, static_cast<int>(p - base));
        return static_cast<int>(static_cast<double>(length * t) / span);
    };
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    // Distances between inclusive edges, one less than the pixel count; the + 1 on the right and
    // bottom corners below covers the last pixel.
    const int width = x2 - x1, height = y2 - y1;
    if (p < 12.5f)
        recorder.addFilledTriangle(centre, {x2 + 1, y1}, {centre.x + along(width - width / 2, 0, 12.5), y1},
                                   getBackgroundColor());
    if (p < 37.5f)
        recorder.addFilledTriangle(centre, {x2 + 1, y2 + 1}, {x2 + 1, y1 + along(height, 12.5, 25)},
                                   getBackgroundColor());
    if (p < 62.5f)
        recorder.addFilledTriangle(centre, {x1, y2 + 1}, {x2 + 1 - along(width, 37.5, 25), y2 + 1},
                                   getBackgroundColor());
    if (p < 87.5f)
        recorder.addFilledTriangle(centre, {x1, y1}, {x1, y2 + 1 - along(height, 62.5, 25)}, getBackgroundColor());
    if (p < 100.0f)
        recorder.addFilledTriangle(centre, {centre.x, y1}, {x1 + along(width / 2, 87.5, 12.5), y1},
                                   getBackgroundColor());
}
