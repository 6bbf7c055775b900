/*
 * Turns the text of flex style values into enumerators and numbers. The keyword readers share one
 * linear search, each passing its own constant table and the value to use when nothing matches.
 * The tables leave out the words that mean the default, so a default keyword and an unknown word
 * end in the same result. The two number readers instead report failure through their return value
 * and write their output just on success.
 */
#include "framework/ui/layouts/flex/flexkeywords.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace {
// Folds the case of ASCII letters alone, so the result does not depend on the locale. Blanks are
// not trimmed: "CENTER" matches "center", but " center" gives the fallback.
template <typename T, size_t N>
T lookUp(std::string_view text, const std::array<std::pair<std::string_view, T>, N>& keywords, T fallback)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& [keyword, value] : keywords)
        if (lowered == keyword) return value;
    return fallback;
}

constexpr std::array<std::pair<std::string_view, FlexDirection>, 3> kDirections = {{
    {"row-reverse", FlexDirection::RowReverse},
    {"column", FlexDirection::Column},
    {"column-reverse", FlexDirection::ColumnReverse},
}};

constexpr std::array<std::pair<std::string_view, FlexWrap>, 2> kWraps = {{
    {"wrap", FlexWrap::Wrap},
    {"wrap-reverse", FlexWrap::WrapReverse},
}};

// "flex-start", "start" and "left" need no entry, since a miss already gives FlexStart.
constexpr std::array<std::pair<std::string_view, JustifyContent>, 7> kJustifications = {{
    {"flex-end", JustifyContent::FlexEnd},
    {"end", JustifyContent::FlexEnd},
    {"right", JustifyContent::FlexEnd},
    {"center", JustifyContent::Center},
    {"space-between", JustifyContent::SpaceBetween},
    {"space-around", JustifyContent::SpaceAround},
    {"space-evenly", JustifyContent::SpaceEvenly},
}};

constexpr std::array<std::pair<std::string_view, AlignItems>, 8> kItemAlignments = {{
    {"flex-start", AlignItems::FlexStart},
    {"start", AlignItems::FlexStart},
    {"top", AlignItems::FlexStart},
    {"flex-end", AlignItems::FlexEnd},
    {"end", AlignItems::FlexEnd},
    {"bottom", AlignItems::FlexEnd},
    {"center", AlignItems::Center},
    {"baseline", AlignItems::Baseline},
}};

// Unlike the container's table this one holds "auto", which must stay distinct from the Stretch
// that a miss gives.
constexpr std::array<std::pair<std::string_view, AlignSelf>, 9> kSelfAlignments = {{
    {"auto", AlignSelf::Auto},
    {"flex-start", AlignSelf::FlexStart},
    {"start", AlignSelf::FlexStart},
    {"top", AlignSelf::FlexStart},
    {"flex-end", AlignSelf::FlexEnd},
    {"end", AlignSelf::FlexEnd},
    {"bottom", AlignSelf::FlexEnd},
    {"center", AlignSelf::Center},
    {"baseline", AlignSelf::Baseline},
}};

constexpr std::array<std::pair<std::string_view, AlignContent>, 10> kContentAlignments = {{
    {"flex-start", AlignContent::FlexStart},
    {"start", AlignContent::FlexStart},
    {"top", AlignContent::FlexStart},
    {"flex-end", AlignContent::FlexEnd},
    {"end", AlignContent::FlexEnd},
    {"bottom", AlignContent::FlexEnd},
    {"center", AlignContent::Center},
    {"space-between", AlignContent::SpaceBetween},
    {"space-around", AlignContent::SpaceAround},
    {"space-evenly", AlignContent::SpaceEvenly},
}};
} // namespace

FlexDirection parseFlexDirection(std::string_view text)
{
    return lookUp(text, kDirections, FlexDirection::Row);
}

FlexWrap parseFlexWrap(std::string_view text)
{
    return lookUp(text, kWraps, FlexWrap::NoWrap);
}

JustifyContent parseJustifyContent(std::string_view text)
{
    return lookUp(text, kJustifications, JustifyContent::FlexStart);
}

AlignItems parseAlignItems(std::string_view text)
{
    return lookUp(text, kItemAlignments, AlignItems::Stretch);
}

AlignSelf parseAlignSelf(std::string_view text)
{
    return lookUp(text, kSelfAlignments, AlignSelf::Stretch);
}

AlignContent parseAlignContent(std::string_view text)
{
    return lookUp(text, kContentAlignments, AlignContent::Stretch);
}

// `from_chars` takes no leading blank or plus sign and reports where it stopped: "1.5" is read to
// its end and passes, while "1.5px" stops at the p and fails.
bool parseFlexNumber(std::string_view text, float& out)
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // An infinite or undefined factor would leave every later length of the pass undefined.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// "-2" is accepted; "1.5" stops at the dot and "2147483648" does not fit an int32_t, so both fail.
bool parseFlexOrder(std::string_view text, int32_t& out)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return false;
    out = value;
    return true;
}
