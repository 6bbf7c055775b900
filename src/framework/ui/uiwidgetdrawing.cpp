/*
 * Draws a widget tree by recursion: draw sets up clipping and rotation, paints the widget itself,
 * then drawChildren calls draw on the children that can be seen. Clip rect, transform, opacity,
 * shader and draw order live in one recorder shared by the whole tree, so a method that changes
 * one of them restores or resets it before returning. The widget's own parts are recorded only for
 * the foreground pane, while the children are walked for whichever pane was asked for.
 */
#include "framework/ui/rectalignment.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

namespace {
// Children this transparent or less are not drawn at all.
constexpr float kInvisibleOpacity = 0.003f;
constexpr float kRadiansPerDegree = 0.017453293f;
} // namespace

void UIWidget::draw(const Rect& visibleRect, DrawPoolType pane)
{
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    const bool clips = isClipping();
    Rect outerClipRect;
    if (clips) {
        // The clip in force is saved because siblings drawn after this widget still need it.
        outerClipRect = recorder.getClipRect();
        recorder.setClipRect(visibleRect);
    }
    // A NaN rotation rotates too: it is not 0.
    const bool rotated = !(m_rotation == 0.0f);
    if (rotated) {
        // The children are drawn before the matrix is popped, so the whole subtree turns around
        // this widget's centre.
        const Point center = m_rect.center();
        recorder.pushTransformMatrix();
        recorder.rotate(PointF(static_cast<float>(center.x), static_cast<float>(center.y)),
                        m_rotation * kRadiansPerDegree);
    }

    drawSelf(pane);
    if (!m_children.empty()) {
        // The widget's own parts may use all of visibleRect, border and padding included; its
        // children are cut to the padding rect.
        if (clips) recorder.setClipRect(visibleRect.intersection(getPaddingRect()));
        drawChildren(visibleRect, pane);
    }

    if (rotated) recorder.popTransformMatrix();
    if (clips) recorder.setClipRect(outerClipRect);
}

void UIWidget::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    // The shader covers the five parts below and is reset before draw goes on to the children, so
    // they do not inherit it.
    if (m_shader) recorder.setShaderProgram(m_shader);
    if (m_backgroundColor.a() > kInvisibleOpacity) drawBackground(m_rect);
    drawImage(m_rect);
    drawIcon(m_rect);
    drawText(m_rect);
    drawBorder(m_rect);
    if (m_shader) recorder.resetShaderProgram();
}

void UIWidget::drawChildren(const Rect& visibleRect, DrawPoolType pane)
{
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    const bool debugBoxes = g_ui.isDrawingDebugBoxes() && pane == DrawPoolType::FOREGROUND;
    // The list is walked in place, so nothing called while drawing may add or remove children of
    // this widget.
    for (const auto& child : m_children) {
        if (!child || !child->isExplicitlyVisible() || child->m_opacity <= kInvisibleOpacity ||
            child->m_display == DisplayNone)
            continue;
        // Document widgets are laid out later and may draw before their rect is known.
        if (!child->isOnHtml() && !child->m_rect.isValid()) continue;

        // With a visible range of x 0 to 99 and a child at 80 to 129, the child is handed 80 to
        // 99.
        Rect childVisibleRect = visibleRect.intersection(child->m_rect);
        if (!childVisibleRect.isValid()) {
            // Only the clip rect set by draw limits what overflows a parent that shows its overflow.
            if (m_overflow != OverflowVisible) continue;
            childVisibleRect = visibleRect;
        }

        // Opacity is the lowest along the chain of ancestors, not their product.
        const float outerOpacity = recorder.getOpacity();
        // A child's opacity is applied here by its parent, not in its own draw. Under an outer
        // 0.5, a child of 0.8 is drawn at 0.5, not 0.4, and a child of 0.2 at 0.2.
        const bool fades = outerOpacity > child->m_opacity;
        if (fades) recorder.setOpacity(child->m_opacity);
        child->draw(childVisibleRect, pane);
        if (debugBoxes) recorder.addBoundingRect(child->m_rect, child->isFocused() ? Color::yellow : Color::green);
        if (fades) recorder.setOpacity(outerOpacity);
    }
}

void UIWidget::drawBackground(const Rect& screenRect)
{
    if (m_backgroundColor.a() <= 0.0f) return;
    Rect drawn = screenRect;
    // The shift comes before the size: a widget at x 10 with offset 5 and background width 20 is
    // filled from 15, 20 wide.
    drawn.translate(m_backgroundRect.topLeft());
    if (m_backgroundRect.isValid()) drawn = Rect(drawn.topLeft(), m_backgroundRect.size());
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    recorder.setDrawOrder(m_backgroundDrawOrder);
    recorder.addFilledRect(drawn, m_backgroundColor);
    recorder.setDrawOrder(0);
}

void UIWidget::drawBorder(const Rect& screenRect)
{
    // Most widgets have no border: they leave the draw order alone.
    const BoxEdges<int32_t>& widths = m_borderWidth;
    if (widths.top <= 0 && widths.right <= 0 && widths.bottom <= 0 && widths.left <= 0) return;
    const Rect& s = screenRect;
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    recorder.setDrawOrder(m_borderDrawOrder);
    // The corners are covered by two sides.
    if (const int w = m_borderWidth.top; w > 0) recorder.addFilledRect({s.x1, s.y1, s.width(), w}, m_borderColor.top);
    // x2 and y2 are the last pixels inside the rect, hence the + 1: with x2 at 19 and a width of 3
    // the strip starts at 17 and covers 17 to 19.
    if (const int w = m_borderWidth.right; w > 0)
        recorder.addFilledRect({s.x2 - w + 1, s.y1, w, s.height()}, m_borderColor.right);
    if (const int w = m_borderWidth.bottom; w > 0)
        recorder.addFilledRect({s.x1, s.y2 - w + 1, s.width(), w}, m_borderColor.bottom);
    if (const int w = m_borderWidth.left; w > 0)
        recorder.addFilledRect({s.x1, s.y1, w, s.height()}, m_borderColor.left);
    recorder.setDrawOrder(0);
}

void UIWidget::drawIcon(const Rect& screenRect)
{
    if (!m_iconTexture) return;
    Rect drawn;
    if (m_iconRect.isValid()) {
        drawn = Rect(screenRect.topLeft() + m_iconRect.topLeft(), m_iconRect.size());
    } else {
        // The clip's size, placed inside the widget: centred unless an alignment is set.
        const Rect clipSized(0, 0, m_iconClip.width(), m_iconClip.height());
        drawn = alignRectIn(clipSized, screenRect, m_iconAlign == Fw::AlignNone ? Fw::AlignCenter : m_iconAlign);
    }
    // The offset is added after either way of placing the icon, so it also nudges an aligned one.
    drawn.translate(m_iconOffset);
    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    recorder.setDrawOrder(m_iconDrawOrder);
    recorder.addTexturedRect(drawn, m_iconTexture, m_iconClip, m_iconColor);
    recorder.setDrawOrder(0);
}
