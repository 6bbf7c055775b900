/*
 * Keeps the cursor and the selection as byte positions in the text and carries out the edits made
 * at them. An edit puts the cursor where it will end up and then changes the text, through
 * appendAtEnd when the addition can be laid out alone and through replaceText otherwise.
 * updateText pulls the positions back into the text and lays it out at once or leaves that to
 * settleTextLayout, which cursor moves and scrolling therefore call before they change what the
 * layout follows.
 */
#include "framework/ui/textedit/uitextedit.h"

#include "framework/core/clock.h"
#include "framework/ui/uimanager.h"

#include <algorithm>

UITextEdit::UITextEdit()
{
    setTextAlign(Fw::AlignTopLeft);
    setFontScale(1.0f);
    blinkCursor();
}

void UITextEdit::setCursorPos(int32_t pos, bool keepColumn, bool focusCursor)
{
    // The change waiting for its layout followed the cursor where it stood then.
    settleTextLayout();
    if (pos < 0) pos = textLength();
    // Compared before clamping: with the cursor at the end of 5 bytes, -1 becomes 5 and returns
    // here, remembered column kept, while 9 passes, is clamped to 5 and lays out again.
    if (pos == m_cursorPos) return;
    m_cursorPos = std::clamp(pos, 0, textLength());
    if (!keepColumn) m_cursorColumn = -1;
    updateLayout(focusCursor);
}

void UITextEdit::setSelection(int32_t start, int32_t end)
{
    if (start == m_selectionStart && end == m_selectionEnd) return;
    // -1 is resolved before the ends are ordered: (2, -1) runs from 2 to the end, not from 0 to 2.
    if (end == -1) end = textLength();
    if (start > end) std::swap(start, end);
    m_selectionStart = std::clamp(start, 0, textLength());
    m_selectionEnd = std::clamp(end, 0, textLength());
    m_editFlags |= GlyphsChanged;
    repaint();
}

std::string UITextEdit::getSelection() const
{
    if (!hasSelection()) return {};
    return getText().substr(m_selectionStart, m_selectionEnd - m_selectionStart);
}

void UITextEdit::moveCursorHorizontally(bool right)
{
    settleTextLayout();
    // Over 5 bytes, right from 5 gives 0 and left from 0 gives 5.
    if (right)
        m_cursorPos = m_cursorPos >= textLength() ? 0 : m_cursorPos + 1;
    else
        m_cursorPos = m_cursorPos - 1 < 0 ? textLength() : m_cursorPos - 1;
    m_cursorColumn = -1;
    blinkCursor();
    updateLayout(true);
}

void UITextEdit::blinkCursor()
{
    m_cursorTicks = g_clock.millis();
    repaint();
}

bool UITextEdit::insertAtCursor(const std::string& inserted)
{
    // An insertion is taken whole or not at all: with a limit of 10, adding 3 bytes to 8 is
    // refused, not cut to 2. A limit of 0 means none.
    if (m_maxLength != 0 && getText().size() + inserted.size() > static_cast<size_t>(m_maxLength)) return false;
    if (!m_validCharacters.empty() && inserted.find_first_not_of(m_validCharacters) != std::string::npos) return false;
    // Asked while the cursor still stands at the old end, which appendsInPlace requires; the
    // cursor moves before the text grows because the layout that follows scrolls to it.
    if (appendsInPlace(inserted)) {
        m_cursorPos += static_cast<int32_t>(inserted.size());
        appendAtEnd(inserted);
        return true;
    }
    const auto at = static_cast<size_t>(std::min(m_cursorPos, textLength()));
    m_cursorPos += static_cast<int32_t>(inserted.size());
    replaceText(at, 0, inserted);
    return true;
}

void UITextEdit::insertCharacter(char c)
{
    if ((c == '\n' && !isMultiline()) || c == '\r') return;
    // Removed first, so that the length limit counts the text without the selection.
    deleteSelection();
    if (m_cursorPos < 0) return;
    insertAtCursor(std::string(1, c));
}

void UITextEdit::appendText(const std::string& text)
{
    deleteSelection();
    if (m_cursorPos < 0) return;
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\t')
            cleaned += "    ";
        else if (c == '\n' && !isMultiline())
            cleaned += ' ';
        else
            cleaned += c;
    }
    // The limit and the valid characters apply to the cleaned text: a tab counts as four spaces.
    if (!cleaned.empty()) insertAtCursor(cleaned);
}

void UITextEdit::removeCharacter(bool right)
{
    const int32_t length = textLength();
    if (length == 0) return;
    // Backspace at the start removes nothing and sets the text again unchanged, which drops its colour runs.
    int32_t at = 0;
    size_t removed = 1;
    // At the end both directions take the last byte: "abc" with the cursor at 3 becomes "ab" with
    // the cursor at 2.
    if (m_cursorPos >= length) {
        at = m_cursorPos = length - 1;
    } else if (right) {
        at = m_cursorPos;
    } else if (m_cursorPos > 0) {
        at = --m_cursorPos;
    } else {
        removed = 0;
    }
    replaceText(static_cast<size_t>(at), removed, {});
}

void UITextEdit::deleteSelection()
{
    if (!hasSelection()) return;
    // Copied because clearSelection zeroes both members before the text is cut.
    const int32_t start = m_selectionStart;
    const int32_t end = m_selectionEnd;
    setCursorPos(start, false, true);
    clearSelection();
    replaceText(static_cast<size_t>(start), static_cast<size_t>(end - start), {});
}

void UITextEdit::deleteSelectionOrCharacter(bool right)
{
    if (hasSelection())
        deleteSelection();
    else
        removeCharacter(right);
}

void UITextEdit::deleteWordBeforeCursor()
{
    // Nothing lies before the start: removing the next character instead would eat text the user meant to keep.
    if (m_cursorPos <= 0) return;
    const std::string& text = getText();
    int32_t start = std::min(m_cursorPos, textLength());
    // Spaces go first, then the word before them: "foo bar  " with the cursor at 9 stops at 7,
    // then at 4, and leaves "foo ". Only the space byte separates words; a tab or line feed is
    // deleted as part of one.
    while (start > 0 && text[static_cast<size_t>(start - 1)] == ' ')
        --start;
    while (start > 0 && text[static_cast<size_t>(start - 1)] != ' ')
        --start;
    const auto removed = static_cast<size_t>(m_cursorPos - start);
    m_cursorPos = start;
    replaceText(static_cast<size_t>(start), removed, {});
}

std::string UITextEdit::copy()
{
    // A password must not leave the field, whichever way the copy is asked for.
    if (!hasSelection() || isTextHidden()) return {};
    std::string selection = getSelection();
    g_ui.hooks().setClipboardText(selection);
    return selection;
}

std::string UITextEdit::cut()
{
    // The empty answer from copy() would not be enough, as the deletion below would still run.
    if (isTextHidden()) return {};
    std::string copied = copy();
    deleteSelectionOrCharacter(false);
    return copied;
}

void UITextEdit::paste(const std::string& text)
{
    if (hasSelection()) deleteSelection();
    appendText(text);
}

void UITextEdit::setTextHidden(bool hidden)
{
    if (hidden == isTextHidden()) return;
    setEditFlag(TextHidden, hidden);
    updateText();
}

void UITextEdit::keepPositionsInText()
{
    m_cursorPos = std::min(m_cursorPos, textLength());
    m_selectionStart = std::min(m_selectionStart, textLength());
    m_selectionEnd = std::min(m_selectionEnd, textLength());
}

void UITextEdit::setTextVirtualOffset(const Point& offset)
{
    settleTextLayout();
    m_textVirtualOffset = offset;
    // No focus on the cursor: with auto scroll on, that would replace the offset just set.
    updateLayout(false);
}

void UITextEdit::updateText()
{
    if (isSelectable()) {
        m_selectionStart = 0;
        m_selectionEnd = 0;
    }
    keepPositionsInText();
    blinkCursor();
    // The span markups leave the text with the change, where its layout would take them out: the change event
    // and the script after the change get the text without them, also when the layout waits.
    if (hasEventListener(EVENT_TEXT_CLICK | EVENT_TEXT_HOVER) && getTextEvents().empty() && getRect().isValid() &&
        getTextFont()) {
        processTextEvents();
        // Taking the markups out shortens the text, so positions clamped above can lie past its
        // end again.
        keepPositionsInText();
    }
    if (defersLayout()) return deferLayout();
    // The layout made here covers any change still waiting.
    m_layoutDue = false;
    updateDisplayedText();
    updateLayout(true);
}
