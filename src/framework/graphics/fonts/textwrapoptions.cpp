/*
 * Turns style words into TextWrapOptions values by exact, case-sensitive comparison, so
 * "Break-All" counts as unknown.
 */
#include "framework/graphics/fonts/textwrapoptions.h"

int32_t wordBreakFromStyle(std::string_view word)
{
    if (word == "break-all") return TextWrapOptions::WordBreakBreakAll;
    if (word == "keep-all") return TextWrapOptions::WordBreakKeepAll;
    return TextWrapOptions::WordBreakNormal;
}

// The fallback differs from the struct's own default: an empty word gives normal, while a fresh
// TextWrapOptions has break-word.
int32_t overflowWrapFromStyle(std::string_view word)
{
    if (word == "anywhere") return TextWrapOptions::OverflowWrapAnywhere;
    if (word == "break-word") return TextWrapOptions::OverflowWrapBreakWord;
    return TextWrapOptions::OverflowWrapNormal;
}

int32_t hyphensFromStyle(std::string_view word)
{
    if (word == "none") return TextWrapOptions::HyphensNone;
    if (word == "auto") return TextWrapOptions::HyphensAuto;
    return TextWrapOptions::HyphensManual;
}
