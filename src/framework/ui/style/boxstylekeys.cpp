#include "framework/core/markup/mwmlnode.h"
#include "framework/stdext/string.h"
#include "framework/ui/style/stylekey.h"
#include "framework/ui/uiwidget.h"

#include <string>

// The attributes of the CSS box model and of the flexible box. Their words translate to 0 when unknown.

namespace {

std::string lowerCasedText(const MWMLNodePtr& node)
{
    std::string word = node->value<std::string>();
    stdext::tolower(word);
    return word;
}

void readOverflow(UIWidget& widget, const MWMLNodePtr& node)
{
    const std::string word = lowerCasedText(node);
    OverflowType mode = OverflowVisible;
    bool clipping = false;
    if (word == "hidden") {
        mode = OverflowHidden;
        clipping = true;
    } else if (word == "scroll") {
        mode = OverflowScroll;
        clipping = true;
    } else if (word == "auto") {
        mode = OverflowAuto;
    } else if (word == "clip") {
        mode = OverflowClip;
        clipping = true;
    }
    widget.setOverflow(mode);
    widget.setClipping(clipping);
}

// Compared as written.
uint8_t clearType(const std::string& word)
{
    if (word == "left") return 1;
    if (word == "right") return 2;
    if (word == "both") return 3;
    if (word == "inline-start") return 4;
    if (word == "inline-end") return 5;
    return 0;
}

} // namespace

std::span<const StyleKey> UIWidget::boxStyleKeys()
{
    using W = UIWidget;
    using N = const MWMLNodePtr&;
    static constexpr StyleKey keys[] = {
        {"overflow", readOverflow},
        {"clear", [](W& w, N n) { w.setClearType(clearType(n->value<std::string>())); }},
    };
    return keys;
}

void UIWidget::setClearType(uint8_t clearType)
{
    m_clearType = clearType;
    scheduleHtmlUpdate(PropHtmlFlowUpdatePending);
}

void UIWidget::setMarginTopAuto(bool automatic)
{
    m_marginAuto.top = automatic;
    onMarginChange();
}

void UIWidget::setMarginBottomAuto(bool automatic)
{
    m_marginAuto.bottom = automatic;
    onMarginChange();
}

int32_t UIWidget::parseGap(std::string_view text)
{
    std::string gap(text);
    stdext::trim(gap);
    std::string word = gap;
    stdext::tolower(word);
    if (word == "normal") return 0;
    if (gap.size() > 2 && gap.ends_with("px")) gap.resize(gap.size() - 2);
    return stdext::to_int(gap);
}
