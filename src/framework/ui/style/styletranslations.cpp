/*
 * Translates the words of style documents into enumeration values through constant tables of
 * names. Each public function picks a table, a way of treating blanks and a fallback for unknown
 * words, and lookUp scans the table from the top for the first name that matches. The comparison
 * folds case and skips blanks while reading, so no lower-cased copy is made. Display keywords take
 * the stricter overload, which compares exactly and reports a miss instead of falling back.
 */
#include "framework/ui/style/styletranslations.h"

#include "framework/stdext/string.h"

#include <array>
#include <utility>

namespace {

// Changes only A to Z, whatever the locale; bytes of multi-byte characters pass through as they
// are.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// How a text is read before it is compared with the names of a table: lower-cased (ASCII), with its blanks kept,
// trimmed from its ends or removed everywhere.
enum class Blanks
{
    // For placements, where a blank anywhere prevents a match.
    Kept,
    // For states and focus policies: blanks inside the word still count.
    Trimmed,
    // For alignments and anchor edges, so that "Top Left" reads as "topleft".
    Removed,
};

// Whether the text, lower-cased and with its blanks left out when `skipBlanks`, is the name.
bool readsAs(std::string_view name, std::string_view text, bool skipBlanks)
{
    // A quick rejection by length, valid only while every character counts: with blanks skipped,
    // "top left" has 8 characters and still matches the 7 of "topleft".
    if (!skipBlanks && text.size() != name.size()) return false;
    size_t matched = 0;
    for (const char c : text) {
        if (skipBlanks && stdext::isWhiteSpace(c)) continue;
        // The length test comes first, as it keeps name[matched] in range when the text is longer
        // than the name. Only the text is folded, so a table name with a capital letter could
        // never match.
        if (matched == name.size() || lowerAscii(c) != name[matched]) return false;
        ++matched;
    }
    // Rejects a text that is just the beginning of the name: "top" matches 3 of the 7 characters
    // of "topleft".
    return matched == name.size();
}

// The text is read where it stands: states are matched at every state change, and no word needs to be built
// for that.
template <typename T, size_t N>
std::optional<T> lookUp(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word,
                        Blanks blanks)
{
    if (blanks == Blanks::Trimmed) word = stdext::trimmed(word);
    for (const auto& [name, value] : table)
        if (readsAs(name, word, blanks == Blanks::Removed)) return value;
    return std::nullopt;
}

// Without a Blanks argument the word must equal the name exactly, so "Block" finds nothing.
template <typename T, size_t N>
std::optional<T> lookUp(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word)
{
    for (const auto& [name, value] : table)
        if (name == word) return value;
    return std::nullopt;
}

// The array size must equal the number of rows. Too many rows do not compile, but too few leave
// entries with an empty name, which an empty text would match.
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

// Only white space is removed before the comparison, so the hyphenated "top-left" is not found
// here; that spelling belongs to kPlacements.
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

// The empty name is a real entry: an empty text gives AlignNone instead of the fallback of
// translatePlacement, while a single blank matches nothing and gets that fallback.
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

// "initial" and "inherit" come back as values of their own; nothing is resolved here.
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
    return lookUp(kStates, name, Blanks::Trimmed).value_or(InvalidState);
}

AlignmentFlag translateAlignment(std::string_view text)
{
    return lookUp(kAlignments, text, Blanks::Removed).value_or(AlignNone);
}

AnchorEdge translateAnchorEdge(std::string_view text)
{
    // applyStyleAnchor relies on AnchorNone to reject an unknown edge with an exception.
    return lookUp(kAnchorEdges, text, Blanks::Removed).value_or(AnchorNone);
}

AutoFocusPolicy translateAutoFocusPolicy(std::string_view text)
{
    return lookUp(kAutoFocusPolicies, text, Blanks::Trimmed).value_or(AutoFocusNone);
}

AlignmentFlag translatePlacement(std::string_view text)
{
    return lookUp(kPlacements, text, Blanks::Kept).value_or(AlignTopLeft);
}

} // namespace Fw

std::optional<DisplayType> translateDisplay(std::string_view text)
{
    // The empty optional keeps an unknown word apart from "none", which is a valid DisplayNone.
    return lookUp(kDisplays, text);
}
