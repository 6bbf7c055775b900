#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How wrapping may break a text: the widget's CSS-like text style ("word-break", "overflow-wrap", "hyphens")
// and which special characters it understands. The defaults are what cached texts and new widgets wrap with.
struct TextWrapOptions
{
    enum WordBreak : int32_t
    {
        WordBreakNormal = 0,
        WordBreakBreakAll = 1,
        // Kept for the style; it does not change wrapping.
        WordBreakKeepAll = 2,
    };
    enum OverflowWrap : int32_t
    {
        OverflowWrapNormal = 0,
        OverflowWrapBreakWord = 1,
        OverflowWrapAnywhere = 2,
    };
    enum Hyphens : int32_t
    {
        HyphensNone = 0,
        HyphensManual = 1,
        HyphensAuto = 2,
    };

    int32_t wordBreak = WordBreakNormal;
    int32_t overflowWrap = OverflowWrapBreakWord;
    int32_t hyphens = HyphensManual;
    // U+00A0 is measured and kept but never breaks.
    bool allowNoBreakSpace = true;
    // U+00AD marks a break opportunity and is dropped.
    bool allowSoftHyphen = true;
    // U+200B marks a break opportunity and is dropped.
    bool allowZeroWidthSpace = true;
    // U+2060 is measured and kept but never breaks.
    bool allowWordJoiner = true;
    // When clear, a CJK character that does not fit a line without a break position breaks there.
    bool keepCjkWhole = false;
    // The style's "text-lang"; wrapping does not read it.
    std::string language;
};

// The style words of the three settings; any other word gives the setting's fallback (normal, normal, manual).
int32_t wordBreakFromStyle(std::string_view word);
int32_t overflowWrapFromStyle(std::string_view word);
int32_t hyphensFromStyle(std::string_view word);
