#pragma once

#include "framework/app/scheduledevent.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <string>

// A countdown overlay: covers what is still to run of its rect with a clockwise wipe in the background colour
// and can show the remaining seconds as its text. Scripts hear every step and the end.
class UIProgressRect : public UIWidget
{
public:
    ~UIProgressRect() override;

    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    // A running countdown uses the new duration at its next update.
    void setDuration(uint32_t duration) { m_duration = duration; }
    uint32_t getDuration() const { return m_duration; }
    void start();
    void stop();
    void showTime(bool show);
    void showProgress(bool show);
    uint32_t getTimeElapsed() const;

    // "" at 0 ms; whole seconds from 10 s, one decimal from 1 s, two below.
    static std::string formatRemaining(uint32_t remaining);

    void drawSelf(DrawPoolType pane) override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    void updateProgress();
    void scheduleNextUpdate();
    void updateTimeText(uint32_t remaining);
    void drawWipe();

    float m_percent{0.0f};
    ScheduledEventPtr m_updateEvent;
    uint32_t m_duration{0};
    uint32_t m_elapsed{0};
    int64_t m_startTime{0};
    bool m_showTime{true};
    bool m_showProgress{true};
    bool m_running{false};
};
