/*
 * Turns typed text and key presses into edits, cursor moves and selection changes. A key press
 * goes to the base class first; if that leaves it unhandled, pending text is laid out and the
 * exact modifiers choose the handler for plain, Ctrl or Shift keys. The result tells the caller
 * whether the key was consumed. Shift moves grow the selection from an anchor kept in
 * m_selectionReference, while plain moves drop the selection before the cursor goes.
 */
#include "framework/ui/textedit/uitextedit.h"
#include "framework/ui/uimanager.h"

namespace {
// The letters carry their capital's code; the key map names only the first and the last.
constexpr int KeyLetterC = 'C';
constexpr int KeyLetterV = 'V';
constexpr int KeyLetterX = 'X';
} // namespace

bool UITextEdit::onKeyText(const std::string& keyText)
{
    // The DEL control byte is refused as text, since removal goes through onKeyPress.
    if (keyText == "\x7f" || !isEditable()) return false;
    appendText(keyText);
    return true;
}

bool UITextEdit::onKeyPress(Fw::Key keyCode, int32_t keyboardModifiers, int32_t autoRepeatTicks)
{
    if (UIWidget::onKeyPress(keyCode, keyboardModifiers, autoRepeatTicks)) return true;
    // Home and End look for the cursor's line in the displayed text.
    settleTextLayout();
    // A row applies only to its exact modifiers, so that Ctrl+Shift+Left, say, reaches the ancestors.
    switch (keyboardModifiers) {
    case Fw::KeyboardNoModifier:
        return onPlainKey(keyCode);
    case Fw::KeyboardCtrlModifier:
        return onCtrlKey(keyCode);
    case Fw::KeyboardShiftModifier:
        return onShiftKey(keyCode);
    default:
        return false;
    }
}

bool UITextEdit::del()
{
    if (!canDelete()) return false;
    deleteSelectionOrCharacter(true);
    return true;
}

bool UITextEdit::onPlainKey(Fw::Key keyCode)
{
    switch (keyCode) {
    case Fw::KeyDelete:
        return del();
    case Fw::KeyBackspace:
        if (!canDelete()) return false;
        deleteSelectionOrCharacter(false);
        return true;
    case Fw::KeyRight:
    case Fw::KeyLeft:
        // In shift navigation the plain arrows are left unhandled, and Shift with Left or Right
        // moves the cursor without selecting.
        if (isShiftNavigation()) return false;
        clearSelection();
        moveCursorHorizontally(keyCode == Fw::KeyRight);
        return true;
    case Fw::KeyHome:
    case Fw::KeyEnd:
        clearSelection();
        // The line is the displayed one, so a wrapped row counts as a line of its own. With
        // "ab\ncd" shown unwrapped and the cursor at 4, the feed at 2 makes Home go to 3, and End
        // goes to 5.
        if (!m_displayedText.empty()) setCursorPos(keyCode == Fw::KeyHome ? lineStartPos() : lineEndPos(), false, true);
        return true;
    case Fw::KeyUp:
    case Fw::KeyDown:
        if (!isMultiline() || isShiftNavigation()) return false;
        clearSelection();
        moveCursorVertically(keyCode == Fw::KeyUp);
        return true;
    case Fw::KeyEnter:
        if (!isMultiline() || !isEditable()) return false;
        insertCharacter('\n');
        return true;
    case Fw::KeyTab:
        if (isShiftNavigation()) return false;
        clearSelection();
        // Without a parent the focus stays put, but the key still counts as handled.
        if (const auto& parent = getParent()) parent->focusNextChild(Fw::KeyboardFocusReason, true);
        return true;
    default:
        return false;
    }
}

bool UITextEdit::onCtrlKey(Fw::Key keyCode)
{
    // The switch runs on int because the letter constants are plain ints beside the Fw::Key
    // enumerators.
    switch (static_cast<int>(keyCode)) {
    case Fw::KeyBackspace:
        if (hasSelection()) {
            deleteSelection();
            return false;
        }
        if (getText().empty()) return false;
        deleteWordBeforeCursor();
        return true;
    case Fw::KeyA:
        if (!isSelectable() || getText().empty()) return false;
        selectAll();
        return true;
    case KeyLetterC:
        if (!isSelectable() || !hasSelection()) return false;
        copy();
        return true;
    case KeyLetterV:
        if (!isEditable()) return false;
        paste(g_ui.hooks().getClipboardText());
        return true;
    case KeyLetterX:
        if (!isEditable() || !isSelectable() || !hasSelection()) return false;
        cut();
        return true;
    default:
        return false;
    }
}

bool UITextEdit::onShiftKey(Fw::Key keyCode)
{
    // Taken before any move changes m_cursorPos: it becomes the anchor when this key starts a
    // selection.
    const int32_t oldPos = m_cursorPos;
    switch (keyCode) {
    case Fw::KeyTab:
        if (isShiftNavigation()) return false;
        if (const auto& parent = getParent()) parent->focusPreviousChild(Fw::KeyboardFocusReason, true);
        return true;
    case Fw::KeyRight:
    case Fw::KeyLeft:
        moveCursorHorizontally(keyCode == Fw::KeyRight);
        extendSelection(oldPos, m_cursorPos, true);
        return true;
    case Fw::KeyHome:
    case Fw::KeyEnd: {
        if (m_displayedText.empty()) return true;
        const int32_t newPos = keyCode == Fw::KeyHome ? lineStartPos() : lineEndPos();
        extendSelection(oldPos, newPos, true);
        setCursorPos(newPos, false, true);
        return true;
    }
    case Fw::KeyUp:
    case Fw::KeyDown:
        if (!isMultiline()) return false;
        moveCursorVertically(keyCode == Fw::KeyUp);
        // Up and Down select even in shift navigation, where the plain keys refuse to move the
        // cursor.
        extendSelection(oldPos, m_cursorPos, false);
        return true;
    default:
        return false;
    }
}

void UITextEdit::extendSelection(int32_t oldPos, int32_t newPos, bool honourShiftNavigation)
{
    if (honourShiftNavigation && isShiftNavigation()) {
        clearSelection();
        return;
    }
    // The anchor is set only when a selection starts. From 5, a move to 6 selects between 5 and 6;
    // a further move to 7 keeps 5 as the fixed end.
    if (!hasSelection()) m_selectionReference = oldPos;
    setSelection(m_selectionReference, newPos);
}
