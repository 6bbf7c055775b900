/*
 * Turns presses, drags and double clicks into cursor moves and selections. Each handler first
 * offers the event to UIWidget and stops if that takes it, then maps the point with getTextPos. A
 * press on selectable text leaves its anchor in m_selectionReference, which later moves use as the
 * fixed end of the selection.
 */
#include "framework/ui/textedit/uitextedit.h"
#include "framework/ui/uimanager.h"

namespace {
bool shiftHeld()
{
    return (g_ui.hooks().keyboardModifiers() & Fw::KeyboardShiftModifier) != 0;
}
} // namespace

bool UITextEdit::onMousePress(const Point& mousePos, Fw::MouseButton button)
{
    if (UIWidget::onMousePress(mousePos, button)) return true;
    if (button != Fw::MouseLeftButton) return false;
    const int32_t pos = getTextPos(mousePos);
    if (pos < 0) return true;
    if (!isSelectable()) {
        setCursorPos(pos, false);
        return true;
    }
    int32_t anchor = pos;
    if (shiftHeld()) {
        // Taken before setCursorPos moves the cursor: with the cursor at 3 and no selection, a
        // shift press at 8 selects from 3 to 8.
        if (!hasSelection()) m_selectionReference = m_cursorPos;
        setCursorPos(pos);
        anchor = m_selectionReference;
    } else {
        setCursorPos(pos);
        m_selectionReference = pos;
    }
    setSelection(anchor, pos);
    return true;
}

bool UITextEdit::onMouseMove(const Point& mousePos, const Point& mouseMoved)
{
    if (UIWidget::onMouseMove(mousePos, mouseMoved)) return true;
    if (!isSelectable() || !isPressed()) return false;
    const int32_t pos = getTextPos(mousePos);
    if (pos >= 0) {
        setSelection(m_selectionReference, pos);
        setCursorPos(pos, false);
    }
    return true;
}

bool UITextEdit::onDoubleClick(const Point& mousePos)
{
    if (UIWidget::onDoubleClick(mousePos)) return true;
    if (!isSelectable() || getText().empty()) return false;
    const int32_t pos = getTextPos(mousePos);
    if (pos < 0) return false;
    selectRunAt(pos, shiftHeld());
    return true;
}
