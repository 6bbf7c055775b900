/*
 * Sets the flex properties of a widget and reads the text forms of the flex shorthand and the
 * basis. Container properties such as direction, wrap and gaps lay out this widget again; item
 * properties such as grow, shrink, basis and order go to the parent, whose layout places the item.
 * Apart from the two auto margin setters, they ask for a layout only when the stored value really
 * changes.
 */
#include "framework/stdext/string.h"
#include "framework/ui/layouts/flex/flexkeywords.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {
// Smaller differences count as no change: going from 1 to 1.0000005 stores the new value but asks
// for no layout.
constexpr float kFactorTolerance = 0.000001f;

// Factors are never negative; one that is not finite counts as 0.
float factor(float value)
{
    // Infinity would pass the comparison with 0, so it needs the separate test.
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// The longest beginning of the text that reads as a decimal number; 0 when none does.
float leadingNumber(std::string_view text)
{
    float value = 0.0f;
    // Reading stops at the first character that does not fit, so "12abc" gives 12. Leading blanks
    // and a plus sign are not accepted, and a number too large for a float gives 0.
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && std::isfinite(value) ? value : 0.0f;
}

// The basis of the text, when the text names one.
bool readFlexBasis(std::string text, FlexBasis& out)
{
    // When the text names no basis, out is left untouched; setFlex relies on that to keep its
    // default. A unit with an unreadable number still names one: "xpx" is 0 pixels. A plain number
    // counts as pixels.
    stdext::trim(text);
    stdext::tolower(text);
    float number = 0.0f;
    if (text == "auto")
        out = {FlexBasisUnit::Auto, 0.0f};
    else if (text == "content")
        out = {FlexBasisUnit::Content, 0.0f};
    else if (text.ends_with('%'))
        out = {FlexBasisUnit::Percent, leadingNumber(std::string_view(text).substr(0, text.size() - 1))};
    else if (text.ends_with("px"))
        out = {FlexBasisUnit::Px, leadingNumber(std::string_view(text).substr(0, text.size() - 2))};
    else if (parseFlexNumber(text, number))
        out = {FlexBasisUnit::Px, number};
    else
        return false;
    return true;
}
} // namespace

void UIWidget::setFlexDirection(FlexDirection direction)
{
    // std::exchange stores the new value and returns the old one, so a single expression both
    // writes and compares.
    if (std::exchange(m_flexDirection, direction) != direction) updateLayout();
}

void UIWidget::setFlexWrap(FlexWrap wrap)
{
    if (std::exchange(m_flexWrap, wrap) != wrap) updateLayout();
}

void UIWidget::setJustifyContent(JustifyContent justify)
{
    if (std::exchange(m_justifyContent, justify) != justify) updateLayout();
}

void UIWidget::setAlignItems(AlignItems align)
{
    if (std::exchange(m_alignItems, align) != align) updateLayout();
}

void UIWidget::setAlignContent(AlignContent align)
{
    if (std::exchange(m_alignContent, align) != align) updateLayout();
}

void UIWidget::setAlignSelf(AlignSelf align)
{
    if (std::exchange(m_alignSelf, align) != align) updateParentLayout();
}

void UIWidget::setGap(int32_t rowGap, int32_t columnGap)
{
    // Limiting comes before comparing, so a gap of -5 over a stored 0 is no change.
    rowGap = std::max(rowGap, 0);
    columnGap = std::max(columnGap, 0);
    // Both gaps are compared before either is written, so changing the two together costs one
    // layout.
    const bool changed = rowGap != m_rowGap || columnGap != m_columnGap;
    m_rowGap = rowGap;
    m_columnGap = columnGap;
    if (changed) updateLayout();
}

void UIWidget::setRowGap(int32_t gap)
{
    gap = std::max(gap, 0);
    if (std::exchange(m_rowGap, gap) != gap) updateLayout();
}

void UIWidget::setColumnGap(int32_t gap)
{
    gap = std::max(gap, 0);
    if (std::exchange(m_columnGap, gap) != gap) updateLayout();
}

void UIWidget::setFlexGrow(float grow)
{
    grow = factor(grow);
    if (std::abs(std::exchange(m_flexGrow, grow) - grow) >= kFactorTolerance) updateParentLayout();
}

void UIWidget::setFlexShrink(float shrink)
{
    shrink = factor(shrink);
    if (std::abs(std::exchange(m_flexShrink, shrink) - shrink) >= kFactorTolerance) updateParentLayout();
}

void UIWidget::setFlexBasis(const FlexBasis& basis)
{
    const FlexBasis old = std::exchange(m_flexBasis, basis);
    if (old.unit != basis.unit || std::abs(old.value - basis.value) >= kFactorTolerance) updateParentLayout();
}

void UIWidget::setOrder(int32_t order)
{
    if (std::exchange(m_order, order) != order) updateParentLayout();
}

void UIWidget::setFlex(const std::string& text)
{
    const std::vector<std::string> pieces = stdext::split(text, " \t\n\v\f\r");
    if (pieces.empty()) return;

    // These stand for whatever the text leaves out: "2" gives grow 2, shrink 1 and a basis of 0
    // pixels, while "2 3 10px" sets all three.
    float grow = 0.0f;
    float shrink = 1.0f;
    FlexBasis basis{FlexBasisUnit::Px, 0.0f};
    std::string single = pieces.front();
    stdext::tolower(single);
    if (pieces.size() == 1 && single == "auto") {
        grow = shrink = 1.0f;
        basis = {};
    } else if (pieces.size() == 1 && single == "none") {
        grow = shrink = 0.0f;
        basis = {};
    } else {
        // next moves only past pieces that were read as numbers, so the first piece that was not
        // is tried as the basis. Shrink is tried only after a grow was found.
        size_t next = 0;
        if (parseFlexNumber(pieces[next], grow)) {
            ++next;
            if (next < pieces.size() && parseFlexNumber(pieces[next], shrink)) ++next;
        }
        // A basis that names nothing keeps the shorthand's 0 pixels.
        if (next < pieces.size()) readFlexBasis(pieces[next], basis);
    }
    // Going through the setters applies their limits and change checks, so a negative grow ends up
    // as 0.
    setFlexGrow(grow);
    setFlexShrink(shrink);
    setFlexBasis(basis);
}

FlexBasis UIWidget::parseFlexBasis(std::string text)
{
    FlexBasis basis;
    // Unreadable text gives a default FlexBasis here, unlike in setFlex.
    return readFlexBasis(std::move(text), basis) ? basis : FlexBasis{};
}

void UIWidget::setMarginLeftAuto(bool automatic)
{
    // Only the flag changes and the margin's number is kept. A later setMarginLeft,
    // setMarginHorizontal or setMargin clears the flag again.
    m_marginAuto.left = automatic;
    updateParentLayout();
}

void UIWidget::setMarginRightAuto(bool automatic)
{
    m_marginAuto.right = automatic;
    updateParentLayout();
}
