#include "framework/app/eventdispatcher.h"
#include "framework/ui/textedit/uitextedit.h"

#include <memory>

// A change of text is laid out once per frame, not once per edit: a script that inserts into a text of
// megabytes a thousand times in one call would otherwise wrap and place every glyph of it a thousand times.
// The change waits until something looks at what the edit shows, or until the end of the dispatcher's poll,
// which comes before the interface is drawn.

bool UITextEdit::defersLayout() const
{
    if (hasProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize)) return false;
    // Only an edit that somebody owns can be found again at the end of the poll.
    return !weak_from_this().expired();
}

void UITextEdit::deferLayout()
{
    m_dueShape = displayShape();
    // The glyphs laid out last belong to the text before the change: nothing may extend them any more.
    m_laidOut = {};
    if (m_layoutDue) return;
    m_layoutDue = true;
    g_dispatcher.deferEventEx("UITextEdit::settleTextLayout", [edit = weak_from_this()] {
        if (const auto owned = edit.lock()) std::static_pointer_cast<UITextEdit>(owned)->settleTextLayout();
    });
}

void UITextEdit::settleTextLayout()
{
    if (!m_layoutDue) return;
    m_layoutDue = false;
    makeDisplayedText(m_dueShape);
    layOut(true, false, 0);
}
