#include "framework/ui/style/styletranslations.h"

#include "framework/stdext/string.h"

#include <array>
#include <string>
#include <utility>

namespace {

template <typename T, size_t N>
std::optional<T> lookUp(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word)
{
    for (const auto& [name, value] : table)
        if (name == word) return value;
    return std::nullopt;
}

std::string lowerCased(std::string_view text)
{
    std::string word(text);
    stdext::tolower(word);
    return word;
}

std::string compacted(std::string_view text)
{
    std::string word = lowerCased(text);
    stdext::eraseWhiteSpace(word);
    return word;
}

std::string trimmedLowerCase(std::string_view text)
{
    std::string word = lowerCased(text);
    stdext::trim(word);
    return word;
}

constexpr std::array<std::pair<std::string_view, Fw::WidgetState>, 14> kStates{{
    {"active", Fw::ActiveState},
    {"focus", Fw::FocusState},
    {"hover", Fw::HoverState},
    {"pressed", Fw::PressedState},
    {"disabled", Fw::DisabledState},
    {"checked", Fw::CheckedState},
    {"on", Fw::OnState},
    {"first", Fw::FirstState},
    {"middle", Fw::MiddleState},
    {"last", Fw::LastState},
    {"alternate", Fw::AlternateState},
    {"dragging", Fw::DraggingState},
    {"hidden", Fw::HiddenState},
    {"mobile", Fw::MobileState},
}};

constexpr std::array<std::pair<std::string_view, Fw::AlignmentFlag>, 9> kAlignments{{
    {"topleft", Fw::AlignTopLeft},
    {"topright", Fw::AlignTopRight},
    {"bottomleft", Fw::AlignBottomLeft},
    {"bottomright", Fw::AlignBottomRight},
    {"left", Fw::AlignLeftCenter},
    {"right", Fw::AlignRightCenter},
    {"top", Fw::AlignTopCenter},
    {"bottom", Fw::AlignBottomCenter},
    {"center", Fw::AlignCenter},
}};

constexpr std::array<std::pair<std::string_view, Fw::AnchorEdge>, 6> kAnchorEdges{{
    {"top", Fw::AnchorTop},
    {"bottom", Fw::AnchorBottom},
    {"left", Fw::AnchorLeft},
    {"right", Fw::AnchorRight},
    {"verticalcenter", Fw::AnchorVerticalCenter},
    {"horizontalcenter", Fw::AnchorHorizontalCenter},
}};

constexpr std::array<std::pair<std::string_view, Fw::AutoFocusPolicy>, 2> kAutoFocusPolicies{{
    {"first", Fw::AutoFocusFirst},
    {"last", Fw::AutoFocusLast},
}};

constexpr std::array<std::pair<std::string_view, Fw::AlignmentFlag>, 16> kPlacements{{
    {"auto", Fw::AlignNone},
    {"", Fw::AlignNone},
    {"top-left", Fw::AlignTopLeft},
    {"top-right", Fw::AlignTopRight},
    {"bottom-left", Fw::AlignBottomLeft},
    {"bottom-right", Fw::AlignBottomRight},
    {"left-center", Fw::AlignLeftCenter},
    {"center-left", Fw::AlignLeftCenter},
    {"right-center", Fw::AlignRightCenter},
    {"center-right", Fw::AlignRightCenter},
    {"top-center", Fw::AlignTopCenter},
    {"center-top", Fw::AlignTopCenter},
    {"bottom-center", Fw::AlignBottomCenter},
    {"center-bottom", Fw::AlignBottomCenter},
    {"center", Fw::AlignCenter},
    {"middle", Fw::AlignCenter},
}};

constexpr std::array<std::pair<std::string_view, DisplayType>, 22> kDisplays{{
    {"none", DisplayNone},
    {"block", DisplayBlock},
    {"inline", DisplayInline},
    {"inline-block", DisplayInlineBlock},
    {"flex", DisplayFlex},
    {"inline-flex", DisplayInlineFlex},
    {"grid", DisplayGrid},
    {"inline-grid", DisplayInlineGrid},
    {"table", DisplayTable},
    {"table-row-group", DisplayTableRowGroup},
    {"table-header-group", DisplayTableHeaderGroup},
    {"table-footer-group", DisplayTableFooterGroup},
    {"table-row", DisplayTableRow},
    {"table-cell", DisplayTableCell},
    {"table-column-group", DisplayTableColumnGroup},
    {"table-column", DisplayTableColumn},
    {"table-caption", DisplayTableCaption},
    {"list-item", DisplayListItem},
    {"run-in", DisplayRunIn},
    {"contents", DisplayContents},
    {"initial", DisplayInitial},
    {"inherit", DisplayInherit},
}};

} // namespace

namespace Fw {

WidgetState translateState(std::string_view name)
{
    return lookUp(kStates, trimmedLowerCase(name)).value_or(InvalidState);
}

AlignmentFlag translateAlignment(std::string_view text)
{
    return lookUp(kAlignments, compacted(text)).value_or(AlignNone);
}

AnchorEdge translateAnchorEdge(std::string_view text)
{
    return lookUp(kAnchorEdges, compacted(text)).value_or(AnchorNone);
}

AutoFocusPolicy translateAutoFocusPolicy(std::string_view text)
{
    return lookUp(kAutoFocusPolicies, trimmedLowerCase(text)).value_or(AutoFocusNone);
}

AlignmentFlag translatePlacement(std::string_view text)
{
    return lookUp(kPlacements, lowerCased(text)).value_or(AlignTopLeft);
}

} // namespace Fw

std::optional<DisplayType> translateDisplay(std::string_view text)
{
    return lookUp(kDisplays, text);
}
