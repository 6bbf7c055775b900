/*
 * Applies a style node to a text edit. The base widget reads the node first, then each child whose
 * tag is in a static table runs the handler stored there, and tags not in the table are passed
 * over. Handlers run in the order of the node's children, not of the table. Work that depends on
 * the combined result, the vertical alignment and the text update, waits until all of them have
 * run.
 */
#include "framework/core/markup/mwmlnode.h"
#include "framework/geometry/color.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/textedit/uitextedit.h"

#include <functional>
#include <string_view>
#include <unordered_map>

namespace {
using EditStyleKey = std::function<void(UITextEdit&, const MWMLNodePtr&)>;

// The font keys are read by the base text style and have no second meaning here.
const std::unordered_map<std::string_view, EditStyleKey>& editStyleKeys()
{
    using E = UITextEdit&;
    using N = const MWMLNodePtr&;
    static const std::unordered_map<std::string_view, EditStyleKey> keys = {
        {"text",
         [](E e, N n) {
             // The cursor goes to the end of the text as the widget holds it after setText, read
             // back rather than taken from the node.
             e.setText(n->value<std::string>());
             e.setCursorPos(static_cast<int32_t>(e.getText().size()), true);
         }},
        {"text-hidden", [](E e, N n) { e.setTextHidden(n->value<bool>()); }},
        {"shift-navigation", [](E e, N n) { e.setShiftNavigation(n->value<bool>()); }},
        {"multiline", [](E e, N n) { e.setMultiline(n->value<bool>()); }},
        {"max-length", [](E e, N n) { e.setMaxLength(n->value<int>()); }},
        {"editable", [](E e, N n) { e.setEditable(n->value<bool>()); }},
        {"selectable", [](E e, N n) { e.setSelectable(n->value<bool>()); }},
        {"selection-color", [](E e, N n) { e.setSelectionColor(n->value<Color>()); }},
        {"selection-background-color", [](E e, N n) { e.setSelectionBackgroundColor(n->value<Color>()); }},
        {"selection",
         [](E e, N n) {
             // A point serves as a pair of numbers here: x is the selection's start and y its end.
             const auto range = n->value<Point>();
             e.setSelection(range.x, range.y);
         }},
        {"cursor-visible", [](E e, N n) { e.setCursorVisible(n->value<bool>()); }},
        {"change-cursor-image", [](E e, N n) { e.setChangeCursorImage(n->value<bool>()); }},
        {"auto-scroll", [](E e, N n) { e.setAutoScroll(n->value<bool>()); }},
        {"placeholder", [](E e, N n) { e.setPlaceholder(n->value<std::string>()); }},
        {"placeholder-color", [](E e, N n) { e.setPlaceholderColor(n->value<Color>()); }},
        {"placeholder-align", [](E e, N n) { e.setPlaceholderAlign(Fw::translateAlignment(n->value<std::string>())); }},
        {"placeholder-font", [](E e, N n) { e.setPlaceholderFont(n->value<std::string>()); }},
    };
    return keys;
}
} // namespace

void UITextEdit::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    // A text edit measures its text unscaled, whatever the style asks.
    setFontScale(1.0f);
    const auto& keys = editStyleKeys();
    for (const auto& node : styleNode->children())
        if (const auto key = keys.find(node->tag()); key != keys.end()) key->second(*this, node);
    // Each text update below drops the selection that the style set.
    const int32_t start = m_selectionStart;
    const int32_t end = m_selectionEnd;
    // Multiline text starts at the top, so a bottom or vertically centred alignment is replaced
    // while the horizontal bits stay: AlignCenter is 16 + 32 = 48, loses 32, gains AlignTop (4)
    // and becomes 20, AlignTopCenter. This follows the loop because the multiline key may come
    // anywhere in the node.
    if (isMultiline()) {
        const int32_t align = getTextAlign();
        if ((align & (Fw::AlignBottom | Fw::AlignVerticalCenter)) != 0)
            setTextAlign(
                static_cast<Fw::AlignmentFlag>((align & ~(Fw::AlignBottom | Fw::AlignVerticalCenter)) | Fw::AlignTop));
    }
    updateText();
    setSelection(start, end);
}
