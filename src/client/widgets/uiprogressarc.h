#pragma once

#include "framework/geometry/color.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <string>

// A circular arc or ring whose filled part follows a percentage, or a ring cut into slots of which some are
// filled. Scripts set it directly; every change repaints.
class UIProgressArc : public UIWidget
{
public:
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    void setStartAngle(float degrees);
    void setFullSpan(float degrees);
    void setThickness(int32_t pixels);
    void setRadialInset(int32_t pixels);
    void setArcSlotCount(int32_t count);
    void setArcFilledSlots(int32_t count);
    void setArcBorderWidth(int32_t pixels);
    void setFillFromEnd(bool fromEnd);
    void setEmptyTrack(bool emptyTrack);
    void setArcBorder(bool border);
    void setFillColor(const Color& color);
    void setTrackColor(const Color& color);
    void setArcBorderColor(const Color& color);
    void setArcLayoutSide(const std::string& side);

    void drawSelf(DrawPoolType pane) override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    // Angles in degrees, clockwise from straight up.
    void drawRingSegment(float start, float end, float inner, float outer, const PointF& centre,
                         const Color& color) const;
    void drawArc();

    float m_percent{100.0f};
    float m_startAngle{0.0f};
    float m_totalSpan{360.0f};
    int32_t m_ringThickness{10};
    int32_t m_radialInset{0};
    int32_t m_slotCount{0};
    int32_t m_filledSlots{0};
    int32_t m_borderWidth{1};
    bool m_fillFromEnd{false};
    bool m_emptyTrack{false};
    bool m_arcBorder{false};
    Color m_fillColor{Color::white};
    Color m_trackColor{0, 0, 0, 60};
    Color m_borderColor{Color::black};
    std::string m_layoutSide{"left"};
};
