/*
 * Reacts to changes of focus, hover and geometry, and hands text area updates on to Lua. The focus
 * and geometry handlers bring the layout up to date before the base class handler runs.
 */
#include "framework/graphics/mouse.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/platform/platformwindow.h"
#include "framework/ui/textedit/uitextedit.h"

void UITextEdit::onFocusChange(bool focused, Fw::FocusReason reason)
{
    if (focused) {
        // Keyboard focus puts the cursor behind the last character; focus gained any other way
        // leaves it where it stands.
        if (reason == Fw::KeyboardFocusReason)
            setCursorPos(textLength(), true);
        else
            blinkCursor();
        updateLayout(true);
    } else if (isSelectable()) {
        clearSelection();
    }
    UIWidget::onFocusChange(focused, reason);
}

void UITextEdit::onHoverChange(bool hovered)
{
    if (!isChangingCursorImage()) return;
    if (hovered) {
        if (g_mouse.isUsingNativeCursor())
            g_window.setSystemCursor("text");
        else if (g_mouse.isCursorChanged())
            g_mouse.popCursor("text");
        else
            g_mouse.pushCursor("text");
    } else if (g_mouse.isUsingNativeCursor()) {
        g_window.restoreMouseCursor();
    } else {
        g_mouse.popCursor("text");
    }
}

void UITextEdit::onGeometryChange(const Rect& oldRect, const Rect& newRect)
{
    updateLayout(true);
    UIWidget::onGeometryChange(oldRect, newRect);
}

void UITextEdit::onTextAreaUpdate(const Point& offset, const Size& visibleSize, const Size& totalSize)
{
    // The layout calls this only when the scroll offset, the visible size or the total size
    // changed.
    callLuaField("onTextAreaUpdate", offset, visibleSize, totalSize);
}
