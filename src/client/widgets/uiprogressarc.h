/*
 * Holds the settings of a progress arc, with setters that limit values to ranges the drawing can
 * work with. The slot count selects the mode: at 0 the percentage sets the fill, above 0 the
 * number of filled slots does and the percentage is not drawn.
 */
#pragma once

#include "framework/geometry/color.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cstdint>
#include <string>

// A circular arc or ring whose filled part follows a percentage, or a ring cut into slots of which some are
// filled. Scripts set it directly; every change repaints.
class UIProgressArc : public UIWidget
{
public:
    // Limited to 0..100; an equal value asks for no repaint.
    void setPercent(float percent);
    float getPercent() const { return m_percent; }
    // Kept within one turn: the same direction as given.
    void setStartAngle(float degrees);
    // Limited to 1..360 degrees.
    void setFullSpan(float degrees);
    // At least one pixel, so the ring does not vanish.
    void setThickness(int32_t pixels) { change(m_ringThickness, std::max(1, pixels)); }
    void setRadialInset(int32_t pixels) { change(m_radialInset, std::max(0, pixels)); }
    void setArcSlotCount(int32_t count) { change(m_slotCount, std::max(0, count)); }
    // Not limited by the slot count, so the two can be set in either order; a surplus simply fills
    // each slot.
    void setArcFilledSlots(int32_t count) { change(m_filledSlots, std::max(0, count)); }
    int32_t getArcFilledSlots() const { return m_filledSlots; }
    void setArcBorderWidth(int32_t pixels) { change(m_borderWidth, std::max(0, pixels)); }
    void setFillFromEnd(bool fromEnd) { change(m_fillFromEnd, fromEnd); }
    void setEmptyTrack(bool emptyTrack) { change(m_emptyTrack, emptyTrack); }
    void setArcBorder(bool border) { change(m_arcBorder, border); }
    void setFillColor(const Color& color) { change(m_fillColor, color); }
    void setTrackColor(const Color& color) { change(m_trackColor, color); }
    void setArcBorderColor(const Color& color) { change(m_borderColor, color); }
    void setArcLayoutSide(const std::string& side) { change(m_layoutSide, side); }

    void drawSelf(DrawPoolType pane) override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    // Stores and repaints without comparing. Both arguments must have exactly the field's type, or
    // the template type cannot be deduced.
    template <class T> void change(T& field, const T& value)
    {
        field = value;
        repaint();
    }
    // Angles in degrees, clockwise from straight up.
    void drawRingSegment(float start, float end, float inner, float outer, const PointF& centre,
                         const Color& color) const;
    // Fits the arc into the padding rectangle and draws its slots or fill, then its border.
    void drawArc();

    float m_percent{100.0f};
    float m_startAngle{0.0f};
    float m_totalSpan{360.0f};
    int32_t m_ringThickness{10};
    int32_t m_radialInset{0};
    int32_t m_slotCount{0};
    int32_t m_filledSlots{0};
    // Drawn only with the arc border switched on, and no wider than the ring.
    int32_t m_borderWidth{1};
    bool m_fillFromEnd{false};
    bool m_emptyTrack{false};
    bool m_arcBorder{false};
    Color m_fillColor{Color::white};
    Color m_trackColor{0, 0, 0, 60};
    Color m_borderColor{Color::black};
    std::string m_layoutSide{"left"};
};
