/*
 * Changes a widget's properties and tells those who depend on them: the parent about ID, focus and
 * layout, the UI manager about visibility, and Lua through callbacks. Flags are stored before the
 * others are told, so that they read the new value. Icons and named shaders are fetched in a
 * queued event and aren't in place yet when the setter returns.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/ui/layouts/uilayout.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

void UIWidget::setId(const std::string& id)
{
    if (id == m_id) return;
    setProperty(PropCustomId, true);
    if (m_parent) {
        // The parent's entries are still filed under the old ID, so m_id may change only after
        // they are removed.
        if (m_parent->hasLuaField(m_id)) m_parent->clearLuaField(m_id);
        m_parent->setLuaField(id, self());
        m_parent->eraseChildIdEntry(m_id, this);
        // If a sibling already has this ID, the entry now leads to this widget.
        m_parent->m_childrenById[id] = self();
    }
    m_id = id;
    callLuaField("onIdChange", id);
}

void UIWidget::setEnabled(bool enabled)
{
    if (hasProperty(PropEnabled) == enabled) return;
    setProperty(PropEnabled, enabled);
    updateState(Fw::DisabledState);
    updateState(Fw::ActiveState);
    callLuaField("onEnabled", enabled);
}

void UIWidget::setVisible(bool visible)
{
    if (hasProperty(PropVisible) == visible) return;
    setProperty(PropVisible, visible);
    // A widget that disappears gives its focus back to its siblings.
    if (!visible && hasState(Fw::FocusState) && m_parent) m_parent->focusPreviousChild(Fw::ActiveFocusReason, true);
    updateParentLayout();
    updateState(Fw::ActiveState);
    updateState(Fw::HiddenState);
    if (visible)
        g_ui.onWidgetAppear(self());
    else
        g_ui.onWidgetDisappear(self());
    refreshAncestorAutoSize(true);
}

void UIWidget::setFocusable(bool focusable)
{
    if (hasProperty(PropFocusable) == focusable) return;
    setProperty(PropFocusable, focusable);
    if (!m_parent) return;
    if (focusable) {
        // A widget that becomes focusable takes the focus only if no sibling has it and the
        // parent's policy allows it.
        if (!m_parent->m_focusedChild && m_parent->m_autoFocusPolicy != Fw::AutoFocusNone) focus();
    } else if (hasState(Fw::FocusState)) {
        m_parent->focusPreviousChild(Fw::ActiveFocusReason, true);
    }
}

void UIWidget::setFixedSize(bool fixed)
{
    setProperty(PropFixedSize, fixed);
    updateParentLayout();
}

void UIWidget::setChecked(bool checked)
{
    // setState reports whether the state changed, so checking a checked widget calls no handler.
    if (setState(Fw::CheckedState, checked)) callLuaField("onCheckChange", checked);
}

void UIWidget::setColor(const Color& color)
{
    if (color == m_color) return;
    m_color = color;
    recolorTextRuns(color);
    repaint();
}

void UIWidget::setIcon(const std::string& iconFile)
{
    g_dispatcher.addEvent([widget = self(), iconFile] {
        // The pointer keeps the object, but the widget may have been destroyed while the event
        // waited.
        if (widget->isDestroyed()) return;
        widget->m_iconTexture = iconFile.empty() ? nullptr : g_ui.hooks().getTexture(iconFile);
        // A clip that is already valid stays; otherwise the whole texture is shown.
        if (widget->m_iconTexture && !widget->m_iconClip.isValid())
            widget->m_iconClip = Rect(Point(0, 0), g_ui.hooks().getTextureSize(widget->m_iconTexture));
        widget->repaint();
    });
}

void UIWidget::setShader(const std::string& name)
{
    if (name.empty()) {
        m_shader = nullptr;
        return;
    }
    g_dispatcher.addEvent([widget = self(), name] { widget->m_shader = g_ui.hooks().getShader(name); });
}

void UIWidget::disableUpdateTemporarily()
{
    // The flag lets repeated calls before the deferred step count once, which keeps disableUpdates
    // and enableUpdates paired.
    if (hasProperty(PropUpdatesDisabled) || !m_layout) return;
    setProperty(PropUpdatesDisabled, true);
    m_layout->disableUpdates();
    g_dispatcher.deferEvent([widget = self()] {
        if (widget->m_layout) {
            widget->m_layout->enableUpdates();
            // Makes up for the updates held back since the call.
            widget->updateLayout();
        }
        widget->setProperty(PropUpdatesDisabled, false);
    });
}

void UIWidget::repaint()
{
    g_ui.hooks().repaintInterface();
}
