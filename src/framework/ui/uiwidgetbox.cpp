/*
 * Stores the look and spacing of a widget's box and tells the rest of the framework what has
 * become stale. The setters write their field first and notify afterwards, so whatever runs from
 * that call already sees the new value. None of them compares old with new, so setting the same
 * value twice asks for the repaint or layout twice. The values meet again in the drawing methods,
 * which combine offset, size and alignment with the widget's own rect.
 */
#include "framework/core/logger.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <cmath>

// What is drawn changes: a repaint. Margins move the widget within its parent's layout, paddings move the
// widget's children within its own.

void UIWidget::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    repaint();
}

void UIWidget::setBackgroundOffsetX(int32_t x)
{
    // The offset is kept as the corner of m_backgroundRect. drawBackground applies it even while
    // that rect is not valid, so an offset alone shifts a fill that has the widget's own size.
    m_backgroundRect.moveTo(x, m_backgroundRect.y());
    repaint();
}

void UIWidget::setBackgroundOffsetY(int32_t y)
{
    m_backgroundRect.moveTo(m_backgroundRect.x(), y);
    repaint();
}

void UIWidget::setBackgroundOffset(const Point& offset)
{
    m_backgroundRect.moveTo(offset.x, offset.y);
    repaint();
}

void UIWidget::setBackgroundWidth(int32_t width)
{
    // The rect is rebuilt from corner and size so that the offset survives. drawBackground uses
    // this size only once the rect is valid; until then the fill keeps the widget's size.
    m_backgroundRect = Rect(m_backgroundRect.topLeft(), Size(width, m_backgroundRect.height()));
    repaint();
}

void UIWidget::setBackgroundHeight(int32_t height)
{
    m_backgroundRect = Rect(m_backgroundRect.topLeft(), Size(m_backgroundRect.width(), height));
    repaint();
}

void UIWidget::setBackgroundSize(const Size& size)
{
    m_backgroundRect = Rect(m_backgroundRect.topLeft(), size);
    repaint();
}

void UIWidget::setBackgroundRect(const Rect& rect)
{
    m_backgroundRect = rect;
    repaint();
}

void UIWidget::setIconColor(const Color& color)
{
    m_iconColor = color;
    repaint();
}

void UIWidget::setIconOffsetX(int32_t x)
{
    // This offset is separate from the corner of m_iconRect and drawIcon adds both: a rect
    // starting at x 4 with an offset of 3 puts the icon 7 to the right of the widget's left edge.
    m_iconOffset.x = x;
    repaint();
}

void UIWidget::setIconOffsetY(int32_t y)
{
    m_iconOffset.y = y;
    repaint();
}

void UIWidget::setIconOffset(const Point& offset)
{
    m_iconOffset = offset;
    repaint();
}

void UIWidget::setIconWidth(int32_t width)
{
    m_iconRect = Rect(m_iconRect.topLeft(), Size(width, m_iconRect.height()));
    repaint();
}

void UIWidget::setIconHeight(int32_t height)
{
    m_iconRect = Rect(m_iconRect.topLeft(), Size(m_iconRect.width(), height));
    repaint();
}

void UIWidget::setIconSize(const Size& size)
{
    // Once m_iconRect is valid, drawIcon places the icon by it and no longer looks at m_iconAlign.
    m_iconRect = Rect(m_iconRect.topLeft(), size);
    repaint();
}

void UIWidget::setIconRect(const Rect& rect)
{
    m_iconRect = rect;
    repaint();
}

void UIWidget::setIconClip(const Rect& rect)
{
    // The clip picks the part of the texture to draw and, while m_iconRect is not valid, also
    // gives the drawn size.
    m_iconClip = rect;
    repaint();
}

void UIWidget::setIconAlign(Fw::AlignmentFlag align)
{
    m_iconAlign = align;
    repaint();
}

void UIWidget::setBorderWidth(int32_t width)
{
    // A repaint is enough because drawBorder fills its strips inside the widget's own rect. A side
    // of zero or less gets no strip.
    m_borderWidth = {width, width, width, width};
    repaint();
}

void UIWidget::setBorderWidthTop(int32_t width)
{
    m_borderWidth.top = width;
    repaint();
}

void UIWidget::setBorderWidthRight(int32_t width)
{
    m_borderWidth.right = width;
    repaint();
}

void UIWidget::setBorderWidthBottom(int32_t width)
{
    m_borderWidth.bottom = width;
    repaint();
}

void UIWidget::setBorderWidthLeft(int32_t width)
{
    m_borderWidth.left = width;
    repaint();
}

void UIWidget::setBorderColor(const Color& color)
{
    m_borderColor = {color, color, color, color};
    repaint();
}

void UIWidget::setBorderColorTop(const Color& color)
{
    m_borderColor.top = color;
    repaint();
}

void UIWidget::setBorderColorRight(const Color& color)
{
    m_borderColor.right = color;
    repaint();
}

void UIWidget::setBorderColorBottom(const Color& color)
{
    m_borderColor.bottom = color;
    repaint();
}

void UIWidget::setBorderColorLeft(const Color& color)
{
    m_borderColor.left = color;
    repaint();
}

// An explicit margin replaces an "auto" one of the same side.
void UIWidget::setMargin(int32_t margin)
{
    m_margin = {margin, margin, margin, margin};
    // Resets the auto flags of all four sides, while the narrower setters below clear only the
    // flags of the sides they write.
    m_marginAuto = {};
    onMarginChange();
}

void UIWidget::setMarginHorizontal(int32_t margin)
{
    m_margin.right = m_margin.left = margin;
    m_marginAuto.right = m_marginAuto.left = false;
    onMarginChange();
}

void UIWidget::setMarginVertical(int32_t margin)
{
    m_margin.top = m_margin.bottom = margin;
    m_marginAuto.top = m_marginAuto.bottom = false;
    onMarginChange();
}

void UIWidget::setMarginTop(int32_t margin)
{
    m_margin.top = margin;
    m_marginAuto.top = false;
    onMarginChange();
}

void UIWidget::setMarginRight(int32_t margin)
{
    m_margin.right = margin;
    m_marginAuto.right = false;
    onMarginChange();
}

void UIWidget::setMarginBottom(int32_t margin)
{
    m_margin.bottom = margin;
    m_marginAuto.bottom = false;
    onMarginChange();
}

void UIWidget::setMarginLeft(int32_t margin)
{
    m_margin.left = margin;
    m_marginAuto.left = false;
    onMarginChange();
}

void UIWidget::onMarginChange()
{
    // The parent's layout is asked, not this widget's own, because a margin moves the widget among
    // its siblings.
    updateParentLayout();
    // A flex container sizes its items with their margins.
    if (m_positionType != PositionAbsolute && m_parent &&
        (m_parent->m_display == DisplayFlex || m_parent->m_display == DisplayInlineFlex))
        m_parent->scheduleHtmlUpdate(PropHtmlSizeUpdatePending);
}

void UIWidget::setPadding(int32_t padding)
{
    m_padding = {padding, padding, padding, padding};
    updateLayout();
}

void UIWidget::setPaddingHorizontal(int32_t padding)
{
    m_padding.right = m_padding.left = padding;
    updateLayout();
}

void UIWidget::setPaddingVertical(int32_t padding)
{
    m_padding.top = m_padding.bottom = padding;
    updateLayout();
}

void UIWidget::setPaddingTop(int32_t padding)
{
    m_padding.top = padding;
    updateLayout();
}

void UIWidget::setPaddingRight(int32_t padding)
{
    m_padding.right = padding;
    updateLayout();
}

void UIWidget::setPaddingBottom(int32_t padding)
{
    m_padding.bottom = padding;
    updateLayout();
}

void UIWidget::setPaddingLeft(int32_t padding)
{
    m_padding.left = padding;
    updateLayout();
}

void UIWidget::setOpacity(float opacity)
{
    // NaN has to be caught before std::clamp, which would hand it back unchanged because
    // comparisons with NaN are false. A refused value leaves the previous opacity in place.
    if (!std::isfinite(opacity)) {
        g_logger.traceWarning("setOpacity of widget '{}' refused {}: give a number from 0 to 1", m_id, opacity);
        return;
    }
    // Finite values out of range are accepted and limited: 1.5 becomes 1, and -0.2 becomes 0,
    // which drawChildren skips as invisible.
    m_opacity = std::clamp(opacity, 0.0f, 1.0f);
    repaint();
}

void UIWidget::setRotation(float degrees)
{
    // Kept in degrees and not wrapped at 360. draw converts it to radians, so 90 becomes about
    // 1.5708.
    m_rotation = degrees;
    repaint();
}
