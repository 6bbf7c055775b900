#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/style/styletranslations.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

// The text attributes, read in a pass of their own after the base attributes, so that the text is laid out
// in the widget's styled rect.

void UIWidget::parseTextStyle(const MWMLNodePtr& styleNode)
{
    using W = UIWidget;
    using N = const MWMLNodePtr&;
    static constexpr StyleKey keys[] = {
        {"text", [](W& w, N n) { w.setText(styleText(n)); }},
        {"text-align", [](W& w, N n) { w.setTextAlign(Fw::translateAlignment(styleText(n))); }},
        {"text-offset", [](W& w, N n) { w.setTextOffset(n->value<Point>()); }},
        {"text-wrap", [](W& w, N n) { w.setTextWrap(n->value<bool>()); }},
        {"text-auto-resize", [](W& w, N n) { w.setTextAutoResize(n->value<bool>()); }},
        {"text-horizontal-auto-resize", [](W& w, N n) { w.setTextHorizontalAutoResize(n->value<bool>()); }},
        {"text-vertical-auto-resize", [](W& w, N n) { w.setTextVerticalAutoResize(n->value<bool>()); }},
        {"text-overflow-length",
         [](W& w, N n) { w.setTextOverflowLength(static_cast<uint16_t>(std::clamp(n->value<int>(), 0, 65535))); }},
        {"font", [](W& w, N n) { w.setFont(styleText(n)); }},
    };
    for (const MWMLNodePtr& attribute : styleNode->children()) {
        if (isDestroyed()) return;
        const std::string tag = attribute->tag();
        for (const StyleKey& key : keys)
            if (key.key == tag) key.read(*this, attribute);
    }
}
