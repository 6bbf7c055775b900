/*
 * Turns the white-space style of a widget's HTML node into changes of m_text and into the wrap and
 * auto-resize properties. applyWhiteSpace picks the case and edits the text in place through
 * collapseWhiteSpace and removeLeadingLineBreak, then has the text size updated. It reads
 * m_htmlNode without a check, so the widget must have a node.
 */
#include "framework/html/htmlnode.h"
#include "framework/ui/uiwidget.h"

#include <string_view>

// The CSS white-space handling of a document widget's text: which blanks and line breaks stay, whether the
// text wraps, and whether the widget sizes itself to the text.

namespace {
// A carriage return counts as a blank even when line breaks are kept; only '\n' survives then.
bool isCollapsibleBlank(char c, bool keepNewlines)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || (c == '\n' && !keepNewlines);
}

// "pre" and its relatives drop the line break that directly follows the opening tag.
void removeLeadingLineBreak(std::string& text)
{
    if (text.starts_with("\r\n"))
        text.erase(0, 2);
    else if (text.starts_with('\n'))
        text.erase(0, 1);
}
} // namespace

// Each run of blanks becomes one space, then both ends are trimmed. "  a \n b " becomes "a b", or
// "a \n b" with keepNewlines, because a kept line break ends the run and the next blank starts a
// new one.
void UIWidget::collapseWhiteSpace(std::string& text, bool keepNewlines)
{
    std::string collapsed;
    collapsed.reserve(text.size());
    bool inRun = false;
    for (const char c : text) {
        if (isCollapsibleBlank(c, keepNewlines)) {
            if (!inRun) collapsed.push_back(' ');
            inRun = true;
        } else {
            collapsed.push_back(c);
            inRun = false;
        }
    }
    // With kept line breaks '\n' is not trimmed, so breaks at either end of the text stay.
    const std::string_view trimmed = keepNewlines ? " \t\r\f\v" : " \t\r\n\f\v";
    const size_t first = collapsed.find_first_not_of(trimmed);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = collapsed.substr(first, collapsed.find_last_not_of(trimmed) - first + 1);
}

void UIWidget::applyWhiteSpace()
{
    std::string whiteSpace = m_htmlNode->getStyle("white-space");
    if (whiteSpace.empty()) whiteSpace = "normal";
    if (m_htmlNode->getStyle("overflow-wrap").empty())
        m_textWrapOptions.overflowWrap = TextWrapOptions::OverflowWrapNormal;
    if (m_htmlNode->getStyle("word-break").empty()) m_textWrapOptions.wordBreak = TextWrapOptions::WordBreakNormal;

    // Cleared first so that a change from "nowrap" or "pre" to a wrapping mode does not leave the
    // auto-resize on.
    setProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize, false);
    if (whiteSpace == "nowrap") {
        setProperty(PropTextWrap, false);
        setProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize, true);
        collapseWhiteSpace(m_text, false);
    } else if (whiteSpace == "pre") {
        removeLeadingLineBreak(m_text);
        setProperty(PropTextWrap, false);
        setProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize, true);
    } else if (whiteSpace == "pre-wrap") {
        removeLeadingLineBreak(m_text);
        setProperty(PropTextWrap, true);
    } else if (whiteSpace == "pre-line") {
        // Done before collapsing: afterwards a break that had blanks in front of it would stand
        // first and be dropped too.
        removeLeadingLineBreak(m_text);
        setProperty(PropTextWrap, true);
        collapseWhiteSpace(m_text, true);
    } else {
        setProperty(PropTextWrap, true);
        collapseWhiteSpace(m_text, false);
    }
    updateHtmlTextSize();
}
