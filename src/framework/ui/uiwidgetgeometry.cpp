/*
 * Keeps a widget's rect within its size limits and passes changes of it on. setRect clamps and
 * stores the rect, updates the layouts at once and leaves the Lua events and the hover check to a
 * deferred announceRectChange. move stores the position itself and lets a deferred setRect catch
 * up, while translateDescendants shifts the rects below a widget without layouts or events. A
 * pending flag for each deferred step keeps it from being queued twice.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/layouts/uilayout.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <limits>

namespace {
// A negative minimum counts as none, a negative maximum as no limit; the maximum wins.
int32_t limited(int32_t length, int32_t minimum, int32_t maximum)
{
    // With a minimum of 50 and a maximum of 30, a length of 10 becomes 50, then 30.
    length = std::max(length, std::max(minimum, 0));
    return maximum < 0 ? length : std::min(length, maximum);
}
} // namespace

bool UIWidget::setRect(const Rect& rect)
{
    Rect newRect = rect;
    // Without limits a rect passes as given, even with a negative size. With one, the top left
    // corner stays and the right and bottom edges give way.
    if (m_minSize != Size(-1, -1) || m_maxSize != Size(-1, -1)) {
        const int32_t width = limited(rect.width(), m_minSize.width(), m_maxSize.width());
        const int32_t height = limited(rect.height(), m_minSize.height(), m_maxSize.height());
        newRect = Rect(rect.x1, rect.y1, width, height);
    }
    // In a document widget the rect includes the paddings, so its size must not overwrite the CSS
    // value. This stands before the equality test to refresh the values even when the rect stays
    // the same.
    if (!m_htmlNode) {
        if (m_cssWidth.unit == SizeUnit::Px) m_cssWidth.resolved = newRect.width();
        if (m_cssHeight.unit == SizeUnit::Px) m_cssHeight.resolved = newRect.height();
    }
    if (newRect == m_rect) return false;

    const Rect oldRect = std::exchange(m_rect, newRect);
    const bool moved = oldRect.topLeft() != newRect.topLeft();
    const bool resized = oldRect.size() != newRect.size();

    updateLayout();

    // A flex box that only moved takes its laid-out content along.
    const bool inFlexPass = m_inFlexLayout || (m_parent && m_parent->m_inFlexLayout);
    if (m_htmlNode && !inFlexPass && (m_display == DisplayFlex || m_display == DisplayInlineFlex) && moved && !resized)
        translateDescendants(newRect.topLeft() - oldRect.topLeft());

    // One announcement per burst of changes, comparing with the rect before the first of them.
    if (!hasProperty(PropRectEventPending)) {
        setProperty(PropRectEventPending, true);
        // Going from 100 wide to 120 and then 150 before this runs gives one onWidthChange(150,
        // 100).
        g_dispatcher.deferEvent([widget = self(), oldRect] { widget->announceRectChange(oldRect); });
    }
    return true;
}

void UIWidget::announceRectChange(const Rect& oldRect)
{
    // Cleared before the handlers run, so that a rect change made by one of them queues its own
    // announcement.
    setProperty(PropRectEventPending, false);
    const Rect newRect = m_rect;
    if (newRect == oldRect) return;
    if (newRect.contains(g_ui.hooks().mousePosition())) g_ui.updateHoveredWidget();
    if (newRect.width() != oldRect.width()) callLuaField("onWidthChange", newRect.width(), oldRect.width());
    if (newRect.height() != oldRect.height()) callLuaField("onHeightChange", newRect.height(), oldRect.height());
    callLuaField("onResize", oldRect, newRect);
    onGeometryChange(oldRect, newRect);
}

void UIWidget::translateDescendants(const Point& offset)
{
    for (const auto& child : m_children) {
        if (child->isDestroyed()) continue;
        child->m_rect.translate(offset);
        for (auto& area : child->m_textEventAreas)
            area.rect.translate(offset);
        child->translateDescendants(offset);
    }
}

void UIWidget::move(int32_t x, int32_t y)
{
    if (Point(x, y) == m_rect.topLeft()) return;
    // The deferred step replays the whole rect change from the invalid rect: layouts update and the size
    // events report an old size of 0.
    if (!hasProperty(PropMoveEventPending)) {
        setProperty(PropMoveEventPending, true);
        g_dispatcher.deferEvent([widget = self()] {
            // The rect is read when the event runs, so several moves in a burst are replayed once,
            // at the last position.
            const Rect rect = std::exchange(widget->m_rect, Rect());
            widget->setRect(rect);
            widget->setProperty(PropMoveEventPending, false);
        });
    }
    m_rect.moveTo(x, y);
}

void UIWidget::setMinWidth(int32_t width)
{
    m_minSize.setWidth(width);
    setRect(m_rect);
}

void UIWidget::setMaxWidth(int32_t width)
{
    m_maxSize.setWidth(width);
    // A 200 wide rect shrinks to 150 under a maximum of 150 and stays so when the limit is lifted,
    // as the earlier width isn't kept.
    setRect(m_rect);
}

void UIWidget::setMinHeight(int32_t height)
{
    m_minSize.setHeight(height);
    setRect(m_rect);
}

void UIWidget::setMaxHeight(int32_t height)
{
    m_maxSize.setHeight(height);
    setRect(m_rect);
}

void UIWidget::setMinSize(const Size& size)
{
    m_minSize = size;
    setRect(m_rect);
}

void UIWidget::setMaxSize(const Size& size)
{
    m_maxSize = size;
    setRect(m_rect);
}

void UIWidget::bindRectToParent()
{
    if (isDestroyed()) return;
    Rect rect = m_rect;
    if (m_parent) {
        const Rect bounds = m_parent->getPaddingRect();
        if (!bounds.isNull() && !rect.isNull()) {
            // Right and bottom come first so that left and top win. Within 0 to 99, a rect from 80
            // to 129 moves to 50 to 99, while one from 0 to 149 goes to -50 and then back to 0.
            if (rect.x2 > bounds.x2) rect.translate(bounds.x2 - rect.x2, 0);
            if (rect.y2 > bounds.y2) rect.translate(0, bounds.y2 - rect.y2);
            // A rect larger than the bounds ends aligned to their left and top.
            if (rect.x1 < bounds.x1) rect.translate(bounds.x1 - rect.x1, 0);
            if (rect.y1 < bounds.y1) rect.translate(0, bounds.y1 - rect.y1);
        }
    }
    setRect(rect);
}

void UIWidget::setVirtualOffset(const Point& offset)
{
    m_virtualOffset = offset;
    if (m_layout) m_layout->update();
}

Rect UIWidget::getMarginRect() const
{
    Rect rect = m_rect;
    rect.expand(m_margin.top, m_margin.right, m_margin.bottom, m_margin.left);
    return rect;
}

Rect UIWidget::getPaddingRect() const
{
    Rect rect = m_rect;
    // The most negative padding has no negation in 32 bits: the largest one stands in for it.
    const auto negated = [](int32_t padding) {
        return padding == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -padding;
    };
    // Paddings shrink the rect: 5 on each side turn 100 by 40 into 90 by 30.
    rect.expand(negated(m_padding.top), negated(m_padding.right), negated(m_padding.bottom), negated(m_padding.left));
    return rect;
}
