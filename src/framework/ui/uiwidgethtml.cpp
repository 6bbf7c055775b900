#include "framework/geometry/coordinate.h"
#include "framework/stdext/string.h"
#include "framework/ui/layouts/flex/flexlayout.h"
#include "framework/ui/uiwidget.h"

#include <string_view>
#include <utility>

// The HTML layout fills in the deferred passes; what stands here are the CSS values of a document widget and
// the operations the layouts ask of them. Of a widget's own layout update, only a flex box's pass runs so far.

namespace {
// Tested in this order, so "10px" is pixels and "50%" a percentage.
SizeUnit parseSizeUnit(std::string_view text)
{
    if (text == "auto") return SizeUnit::Auto;
    if (text == "fit-content") return SizeUnit::FitContent;
    if (text.ends_with("px")) return SizeUnit::Px;
    if (text.ends_with("em")) return SizeUnit::Em;
    if (text.ends_with("%")) return SizeUnit::Percent;
    return SizeUnit::Px;
}

std::string normalized(std::string text)
{
    stdext::trim(text);
    stdext::tolower(text);
    return text;
}

bool isBlockLevel(DisplayType display)
{
    return display == DisplayBlock || display == DisplayFlex || display == DisplayGrid || display == DisplayListItem;
}
} // namespace

void UIWidget::refreshAncestorAutoSize(bool) {}

void UIWidget::scheduleHtmlUpdate(WidgetProperty) {}

void UIWidget::updateHtmlTextSize() {}

bool UIWidget::isClipping() const
{
    if (hasProperty(PropClipping)) return true;
    return m_htmlNode && (m_overflow == OverflowScroll || m_overflow == OverflowClip);
}

void UIWidget::setDisplay(DisplayType display)
{
    if (display == m_display) return;
    const DisplayType oldDisplay = std::exchange(m_display, display);
    if (display == DisplayNone)
        setVisible(false);
    else if (oldDisplay == DisplayNone)
        setVisible(true);
    scheduleHtmlUpdate(PropHtmlFlowUpdatePending);
}

void UIWidget::setPositionType(PositionType type)
{
    m_positionType = type;
    // Sizes waiting for the layout are asked for again, so that an automatic one becomes fit-content; a pixel
    // size already holds its paddings and stays as it is.
    if (type == PositionAbsolute) {
        if (m_cssWidth.unit != SizeUnit::Px && m_cssWidth.unit != SizeUnit::Em)
            setCssSize(true, m_cssWidth.unit, m_cssWidth.value);
        if (m_cssHeight.unit != SizeUnit::Px && m_cssHeight.unit != SizeUnit::Em)
            setCssSize(false, m_cssHeight.unit, m_cssHeight.value);
    }
    refreshAncestorAutoSize(false);
}

void UIWidget::setFloatType(uint8_t floatType)
{
    m_floatType = floatType;
    scheduleHtmlUpdate(PropHtmlFlowUpdatePending);
}

void UIWidget::setJustifyItems(uint8_t justifyItems)
{
    m_justifyItems = justifyItems;
    scheduleHtmlUpdate(PropHtmlFlowUpdatePending);
}

void UIWidget::setPositionOffset(const std::string& text, const std::string& edgeName)
{
    HtmlSize* offset = nullptr;
    if (edgeName == "top")
        offset = &m_positionOffsets.top;
    else if (edgeName == "right")
        offset = &m_positionOffsets.right;
    else if (edgeName == "bottom")
        offset = &m_positionOffsets.bottom;
    else if (edgeName == "left")
        offset = &m_positionOffsets.left;
    if (!offset) return;
    const std::string value = normalized(text);
    offset->unit = parseSizeUnit(value);
    offset->value = stdext::to_int(value);
}

void UIWidget::setLineHeight(const std::string& text)
{
    const std::string value = normalized(text);
    m_lineHeight.unit = parseSizeUnit(value);
    m_lineHeight.value = stdext::to_int(value);
    m_lineHeight.resolved = m_lineHeight.value;
    m_lineHeight.stamp = 0;
    m_lineHeight.needsResolve = true;
}

void UIWidget::setCssSize(bool isWidth, SizeUnit unit, int32_t value)
{
    HtmlSize& size = isWidth ? m_cssWidth : m_cssHeight;
    if (m_positionType == PositionAbsolute && unit == SizeUnit::Auto) unit = SizeUnit::FitContent;
    if (unit == SizeUnit::Auto && !(isWidth && isBlockLevel(m_display))) unit = SizeUnit::FitContent;

    switch (unit) {
    case SizeUnit::Auto:
        size = {unit, value, -1, 0, m_parent != nullptr};
        break;
    case SizeUnit::FitContent:
        size = {unit, value, -1, 0, true};
        break;
    case SizeUnit::Percent:
        size = {unit, value, -1, 0, m_display != DisplayInline};
        break;
    case SizeUnit::Px:
    case SizeUnit::Em: {
        // The rect holds the paddings of a document widget.
        int64_t pixels = value;
        if (m_htmlNode)
            pixels += isWidth ? int64_t{m_padding.left} + m_padding.right : int64_t{m_padding.top} + m_padding.bottom;
        Rect rect = m_rect;
        if (isWidth)
            rect.x2 = saturatedCoordinate(rect.x1 + pixels - 1);
        else
            rect.y2 = saturatedCoordinate(rect.y1 + pixels - 1);
        setRect(rect);
        size = {unit, saturatedCoordinate(pixels), value, 0, false};
        break;
    }
    }

    if (!m_htmlNode) return;
    const bool pixelFlexBox =
        (unit == SizeUnit::Px || unit == SizeUnit::Em) && (m_display == DisplayFlex || m_display == DisplayInlineFlex);
    if (size.needsResolve || pixelFlexBox) scheduleHtmlUpdate(PropHtmlSizeUpdatePending);
    refreshAncestorAutoSize(true);
}

void UIWidget::setSizeFromCss(bool isWidth, const std::string& text)
{
    const std::string length = normalized(text);
    // The lenient number skips the unit.
    setCssSize(isWidth, parseSizeUnit(length), stdext::to_int(length));
}

void UIWidget::updateHtmlLayout()
{
    if (!m_htmlNode || !m_inHtmlFlow || !m_parent || isDestroyed()) return;
    if (m_display == DisplayFlex || m_display == DisplayInlineFlex) layoutFlex(self());
}

UIWidgetPtr UIWidget::getPositionedAncestor() const
{
    if (m_positionType != PositionAbsolute || !m_parent) return m_parent;
    UIWidgetPtr ancestor = m_parent;
    // A detached subtree may hold no positioned widget: its top serves, the walk never passes it.
    while (ancestor->m_positionType == PositionStatic && ancestor->m_parent)
        ancestor = ancestor->m_parent;
    return ancestor;
}
