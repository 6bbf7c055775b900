/*
 * Draws a progress arc or slotted ring out of filled triangles, fitted into the padding rectangle.
 * Setters and style tags store values and ask for a repaint; nothing of the shape is kept, so each
 * foreground draw computes it anew from the fields. The drawing first finds a radius and centre
 * that fit the visible part of the circle, then hands ranges of angles to the segment routine,
 * which splits them into triangles. The coloured parts go first and the arc border last, so that
 * the border lies on top.
 */
#include "client/widgets/uiprogressarc.h"

#include "client/widgets/finiteprogressvalue.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A quarter turn takes 30 steps and a full turn about 120, which stays below the cap.
constexpr float kDegreesPerStep = 3.0f;
constexpr int kMaxSteps = 180;
// Spans this close to a full turn meet themselves, so their ends get no caps.
constexpr float kClosedSpan = 359.9f;
constexpr float kDegreesPerRadian = 57.2957763671875f;

float radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

// 0 degrees is straight up and angles grow clockwise, as on a clock face.
PointF onCircle(float degrees, float radius, const PointF& centre)
{
    // Screen y grows downwards, hence the minus: 0 degrees gives the point (centre.x, centre.y -
    // radius), above the centre.
    return {centre.x + radius * std::sin(radians(degrees)), centre.y - radius * std::cos(radians(degrees))};
}

Point rounded(const PointF& point)
{
    return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

// Bounds that grow with each added point. They must start from a real point, since starting at
// zero would count the circle's centre as part of the shape.
struct Box
{
    float minX, maxX, minY, maxY;
    void add(float x, float y)
    {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// The drawing walks the quarter turns from the start angle one by one; past about 2^24 degrees a step of 90
// no longer changes a float, so the start is brought within one turn first.
float withinOneTurn(float degrees)
{
    // The remainder keeps the sign of its input, so negative results are lifted by a turn: -90
    // becomes 270, and 450 becomes 90.
    const float reduced = std::fmod(degrees, 360.0f);
    return reduced < 0.0f ? reduced + 360.0f : reduced;
}

} // namespace

void UIProgressArc::setStartAngle(float degrees)
{
    if (isFiniteProgressValue(degrees, "start angle", *this)) change(m_startAngle, withinOneTurn(degrees));
}

void UIProgressArc::setFullSpan(float degrees)
{
    // At least one degree remains, so the shape keeps an extent, and at most one turn, so it does
    // not overlap itself.
    if (isFiniteProgressValue(degrees, "total span", *this)) change(m_totalSpan, std::clamp(degrees, 1.0f, 360.0f));
}

void UIProgressArc::setPercent(float percent)
{
    if (!isFiniteProgressValue(percent, "percent", *this)) return;
    percent = std::clamp(percent, 0.0f, 100.0f);
    if (percent == m_percent) return;
    m_percent = percent;
    repaint();
}

void UIProgressArc::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "percent")
            setPercent(node->value<float>());
        else if (tag == "arc-layout")
            setArcLayoutSide(node->value<std::string>());
        else if (tag == "start-angle")
            setStartAngle(node->value<float>());
        else if (tag == "total-span")
            setFullSpan(node->value<float>());
        else if (tag == "ring-thickness")
            setThickness(node->value<int32_t>());
        else if (tag == "radial-inset")
            setRadialInset(node->value<int32_t>());
        else if (tag == "empty-track")
            setEmptyTrack(node->value<bool>());
        else if (tag == "track-color")
            setTrackColor(node->value<Color>());
        else if (tag == "fill-color")
            setFillColor(node->value<Color>());
        else if (tag == "fill-from-end")
            setFillFromEnd(node->value<bool>());
        else if (tag == "arc-slot-count")
            setArcSlotCount(node->value<int32_t>());
        else if (tag == "arc-border")
            setArcBorder(node->value<bool>());
        else if (tag == "arc-border-color")
            setArcBorderColor(node->value<Color>());
        else if (tag == "arc-border-width")
            setArcBorderWidth(node->value<int32_t>());
    }
}

void UIProgressArc::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    // The arc goes first, so that image, border, icon and text are drawn over it.
    drawArc();
    drawImage(getRect());
    drawBorder(getRect());
    drawIcon(getRect());
    drawText(getRect());
}

void UIProgressArc::drawArc()
{
    const Rect padding = getPaddingRect();
    // The right and bottom edges are inclusive: left 10 and right 19 make 10 pixels.
    const float width = static_cast<float>(padding.right() - padding.left() + 1);
    const float height = static_cast<float>(padding.bottom() - padding.top() + 1);
    if (width < 1.0f || height < 1.0f) return;

    // The end may pass 360, as with start 270 and span 180 giving 450; sine and cosine repeat, so
    // no wrapping is needed.
    const float a0 = m_startAngle, a1 = a0 + m_totalSpan;
    const auto inset = static_cast<float>(m_radialInset), thick = static_cast<float>(m_ringThickness);

    // The outer edge reaches furthest at its ends and at every quarter turn between them.
    std::vector<float> extremes{a0, a1};
    // Starts at the first multiple of 90 not below the start angle: an arc from 100 to 300 adds
    // 180 and 270.
    for (float angle = std::ceil(a0 / 90.0f) * 90.0f; angle <= a1; angle += 90.0f)
        extremes.push_back(angle);

    // The scale sets how far the inner ends reach, which moves the box: a few passes settle it.
    float radius = std::max(1.0f, std::min(width, height));
    Box box{};
    for (int pass = 0; pass < 4; ++pass) {
        // The inner radius as a share of the whole radius. It changes with the radius because
        // inset and thickness are fixed in pixels.
        const float innerFraction = std::max(0.0f, std::max(1.0f, radius - inset) - thick) / radius;
        const PointF start = onCircle(a0, innerFraction, {}), end = onCircle(a1, innerFraction, {});
        // The box is measured in radii around a centre at zero. The inner ends are included
        // because on a short arc they can reach further than the outer edge.
        box = {start.x, start.x, start.y, start.y};
        box.add(end.x, end.y);
        for (const float angle : extremes) {
            const PointF point = onCircle(angle, 1.0f, {});
            box.add(point.x, point.y);
        }
        // Scales by the tighter of the two directions. A full ring in 100 by 60 pixels starts with
        // radius 60 and a box of 120, so the factor is 60 / 120 and the radius becomes 30; later
        // passes multiply by 1.
        radius *= std::min(height / std::max(1.0f, (box.maxY - box.minY) * radius),
                           width / std::max(1.0f, (box.maxX - box.minX) * radius));
    }
    // Moves the box to the padding's corner and shares the spare room equally. For that ring with
    // left at 0, x is 0 + 30 + (100 - 60) / 2 = 50.
    const PointF centre(
        static_cast<float>(padding.left()) - box.minX * radius + (width - (box.maxX - box.minX) * radius) / 2.0f,
        static_cast<float>(padding.top()) - box.minY * radius + (height - (box.maxY - box.minY) * radius) / 2.0f);
    // The inset is taken off after fitting, so it leaves a margin inside the fitted circle. An
    // inner radius of 0 turns the ring into a pie.
    const float outer = std::max(1.0f, radius - inset);
    const float inner = std::max(0.0f, outer - thick);

    if (m_slotCount > 0) {
        const float slotSpan = m_totalSpan / static_cast<float>(m_slotCount);
        // The gap is 15 percent of a slot, at most 2 degrees, half at each end. Ten slots on a
        // full turn span 36 degrees each, so the first is drawn from 1 to 35.
        const float halfGap = std::min(0.15f * slotSpan, 2.0f) / 2.0f;
        for (int i = 0; i < m_slotCount; ++i) {
            // Counted from the end, 3 of 10 slots are the indexes 7, 8 and 9. A filled count above
            // the slot count fills them all.
            const bool filled = m_fillFromEnd ? i >= m_slotCount - m_filledSlots : i < m_filledSlots;
            if (!filled && !m_emptyTrack) continue;
            drawRingSegment(a0 + static_cast<float>(i) * slotSpan + halfGap,
                            a0 + static_cast<float>(i + 1) * slotSpan - halfGap, inner, outer, centre,
                            filled ? m_fillColor : m_trackColor);
        }
    } else {
        const float fill = m_percent / 100.0f * m_totalSpan;
        const float fillStart = m_fillFromEnd ? a1 - fill : a0;
        const float fillEnd = m_fillFromEnd ? a1 : a0 + fill;
        if (m_emptyTrack) {
            // The track is drawn beside the fill, not under it, so translucent colours do not mix.
            // One of the two pieces has no sweep, depending on the fill direction, and the segment
            // routine drops it.
            drawRingSegment(a0, fillStart, inner, outer, centre, m_trackColor);
            drawRingSegment(fillEnd, a1, inner, outer, centre, m_trackColor);
        }
        drawRingSegment(fillStart, fillEnd, inner, outer, centre, m_fillColor);
    }

    if (!m_arcBorder) return;
    // A border wider than the ring is cut to the ring's thickness.
    const float borderWidth = std::min(outer - inner, static_cast<float>(m_borderWidth));
    if (borderWidth <= 0.0f) return;
    drawRingSegment(a0, a1, outer - borderWidth, outer, centre, m_borderColor);
    if (inner > 0.5f) drawRingSegment(a0, a1, inner, inner + borderWidth, centre, m_borderColor);
    if (m_totalSpan < kClosedSpan) {
        // Turns the border width into an angle at the middle radius: width 1 between radii 20 and
        // 30 gives 1 / 25 * 57.3, about 2.3 degrees.
        const float cap = borderWidth / std::max(1.0f, (inner + outer) / 2.0f) * kDegreesPerRadian;
        drawRingSegment(a0, a0 + cap, inner, outer, centre, m_borderColor);
        drawRingSegment(a1 - cap, a1, inner, outer, centre, m_borderColor);
    }
}

void UIProgressArc::drawRingSegment(float start, float end, float inner, float outer, const PointF& centre,
                                    const Color& color) const
{
    const float sweep = end - start;
    // Callers may pass empty ranges, such as the fill at 0 percent or a track piece beside a full
    // arc; they end here.
    if (sweep < 0.05f || outer <= 0.5f) return;
    const int steps = std::clamp(static_cast<int>(std::ceil(sweep / kDegreesPerStep)), 1, kMaxSteps);
    const float step = sweep / static_cast<float>(steps);
    // Inner points within half a pixel of the centre make a pie slice: one triangle per step.
    const bool ring = inner > 0.5f;
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    // Each step starts from the rounded points of the one before, so neighbouring triangles share
    // their corners and leave no gaps.
    Point previousOuter = rounded(onCircle(start, outer, centre));
    Point previousInner = rounded(onCircle(start, inner, centre));
    for (int i = 1; i <= steps; ++i) {
        const float angle = start + static_cast<float>(i) * step;
        const Point outerPoint = rounded(onCircle(angle, outer, centre));
        const Point innerPoint = rounded(onCircle(angle, inner, centre));
        recorder.addFilledTriangle(previousOuter, previousInner, outerPoint, color);
        if (ring) recorder.addFilledTriangle(previousInner, innerPoint, outerPoint, color);
        previousOuter = outerPoint;
        previousInner = innerPoint;
    }
}
