#include "fonttesting.h"

#include <gtest/gtest.h>

namespace {

TextWrapOptions withOptions(int32_t overflowWrap, int32_t wordBreak, int32_t hyphens, bool keepCjkWhole = false)
{
    TextWrapOptions options;
    options.overflowWrap = overflowWrap;
    options.wordBreak = wordBreak;
    options.hyphens = hyphens;
    options.keepCjkWhole = keepCjkWhole;
    return options;
}

const TextWrapOptions kDefaults;
const TextWrapOptions kAutoHyphens =
    withOptions(TextWrapOptions::OverflowWrapBreakWord, TextWrapOptions::WordBreakNormal, TextWrapOptions::HyphensAuto);
const TextWrapOptions kKeepWords =
    withOptions(TextWrapOptions::OverflowWrapNormal, TextWrapOptions::WordBreakNormal, TextWrapOptions::HyphensManual);
const TextWrapOptions kNoHyphens =
    withOptions(TextWrapOptions::OverflowWrapBreakWord, TextWrapOptions::WordBreakNormal, TextWrapOptions::HyphensNone);
const TextWrapOptions kCjkAuto =
    withOptions(TextWrapOptions::OverflowWrapNormal, TextWrapOptions::WordBreakNormal, TextWrapOptions::HyphensAuto);
const TextWrapOptions kCjkKeptAuto = withOptions(TextWrapOptions::OverflowWrapNormal, TextWrapOptions::WordBreakNormal,
                                                 TextWrapOptions::HyphensAuto, true);
const TextWrapOptions kBreakAllAuto =
    withOptions(TextWrapOptions::OverflowWrapNormal, TextWrapOptions::WordBreakBreakAll, TextWrapOptions::HyphensAuto);

struct WrapCase
{
    const char* name;
    std::string text;
    int width;
    const TextWrapOptions* options;
    std::string wrapped;
};

// Every glyph 10 pixels wide, no spacing.
class TextWrapTest : public testing::TestWithParam<WrapCase>
{
protected:
    BitmapFontPtr m_font = fixedAdvanceFont(10, 12);
};

TEST_P(TextWrapTest, BreaksTheTextToTheWidth)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(m_font->wrapText(c.text, c.width, *c.options), c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextWrapTest,
    testing::Values(
        // The space stays at the end of the first line.
        WrapCase{"AtTheSpace", "aaa bbb", 50, &kDefaults, "aaa \nbbb"},
        WrapCase{"LongWord", "abcdefgh", 35, &kDefaults, "abc\ndef\ngh"},
        WrapCase{"LongWordAutoHyphens", "abcdefgh", 35, &kAutoHyphens, "abc-\ndef-\ngh"},
        WrapCase{"LongWordKeptWhole", "abcdefgh", 35, &kKeepWords, "abc\ndef\ngh"},
        WrapCase{"BreakAllHyphens", "abcdefgh", 35, &kBreakAllAuto, "abc-\ndef-\ngh"},
        // A soft hyphen is dropped; where the line breaks at it a hyphen ends the line unless hyphens are off.
        WrapCase{"SoftHyphenManual",
                 "abc\xC2\xAD"
                 "def",
                 35, &kDefaults, "abc-\ndef"},
        WrapCase{"SoftHyphenAuto",
                 "abc\xC2\xAD"
                 "def",
                 35, &kAutoHyphens, "abc-\ndef"},
        WrapCase{"SoftHyphenNone",
                 "abc\xC2\xAD"
                 "def",
                 35, &kNoHyphens, "abc\ndef"},
        WrapCase{"SoftHyphenUnused",
                 "ab\xC2\xAD"
                 "cd",
                 100, &kDefaults, "abcd"},
        WrapCase{"ZeroWidthSpace",
                 "abc\xE2\x80\x8B"
                 "def",
                 35, &kDefaults, "abc\ndef"},
        // A word joiner is kept and measured (three bytes of 10) and never offers a break.
        WrapCase{"WordJoiner",
                 "a\xE2\x81\xA0"
                 "b",
                 100, &kDefaults,
                 "a\xE2\x81\xA0"
                 "b"},
        // The no-break space is kept, so the break falls inside the next word instead.
        WrapCase{"NoBreakSpace",
                 "aa\xC2\xA0"
                 "bb",
                 50, &kDefaults,
                 "aa\xC2\xA0"
                 "b\nb"},
        WrapCase{"PlainSpaceForComparison", "aa bb", 45, &kDefaults, "aa \nbb"},
        // Exactly at the limit is no break: a break needs more than the width.
        WrapCase{"ExactlyAtTheLimit", "abcd", 40, &kDefaults, "abcd"},
        WrapCase{"ZeroWidthUnchanged", "abcdefgh", 0, &kDefaults, "abcdefgh"},
        WrapCase{"NegativeWidthUnchanged", "abcdefgh", -5, &kDefaults, "abcdefgh"},
        WrapCase{"EmptyText", "", 10, &kDefaults, ""},
        WrapCase{"NewlinesResetTheLine", "abc\nabc", 30, &kDefaults, "abc\nabc"},
        WrapCase{"TabBecomesASpace", "ab\tcd", 100, &kDefaults, "ab cd"},
        WrapCase{"AfterAHyphen", "ab-cdef", 45, &kDefaults, "ab-\ncdef"},
        // A CJK character (three bytes, 30 wide) breaks even when words are kept whole, with a hyphen only
        // for automatic hyphens; keeping CJK whole makes it a plain break.
        WrapCase{"CjkForced", "a\xE4\xB8\xAD", 35, &kCjkAuto, "a-\n\xE4\xB8\xAD"},
        WrapCase{"CjkKeptWhole", "a\xE4\xB8\xAD", 35, &kCjkKeptAuto, "a\n\xE4\xB8\xAD"},
        // A lead byte cut off by the end of the text is one character of its own.
        WrapCase{"CutSequence", "ab\xE4", 100, &kDefaults, "ab\xE4"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(TextWrapRuns, InsertedBytesMoveTheRunsAfterThem)
{
    const BitmapFontPtr font = fixedAdvanceFont(10, 12);
    struct Case
    {
        const TextWrapOptions* options;
        std::string wrapped;
        int blueStart;
    };
    // "e" starts the blue run: it stays on "e" after each inserted newline or hyphen before it.
    for (const Case& c : {Case{&kDefaults, "abc\ndef\ngh", 5}, Case{&kAutoHyphens, "abc-\ndef-\ngh", 6}}) {
        TextColorRuns runs{{0, Color::red}, {4, Color::blue}};
        EXPECT_EQ(font->wrapText("abcdefgh", 35, *c.options, &runs), c.wrapped);
        EXPECT_EQ(runs[0].first, 0);
        EXPECT_EQ(runs[1].first, c.blueStart);
        EXPECT_EQ(c.wrapped[static_cast<size_t>(runs[1].first)], 'e');
    }
}

TEST(TextWrapRuns, DroppedCharactersAndTheTextsOwnNewlinesMoveNothing)
{
    const BitmapFontPtr font = fixedAdvanceFont(10, 12);
    TextColorRuns runs{{0, Color::red}, {6, Color::blue}};
    EXPECT_EQ(font->wrapText("ab\xC2\xAD"
                             "c\nd\te",
                             100, kDefaults, &runs),
              "abc\nd e");
    EXPECT_EQ(runs[1].first, 6);
}

TEST(TextWrapOptionsStyle, StyleWordsMapToTheSettings)
{
    EXPECT_EQ(wordBreakFromStyle("break-all"), TextWrapOptions::WordBreakBreakAll);
    EXPECT_EQ(wordBreakFromStyle("keep-all"), TextWrapOptions::WordBreakKeepAll);
    EXPECT_EQ(wordBreakFromStyle("anything"), TextWrapOptions::WordBreakNormal);
    EXPECT_EQ(overflowWrapFromStyle("anywhere"), TextWrapOptions::OverflowWrapAnywhere);
    EXPECT_EQ(overflowWrapFromStyle("break-word"), TextWrapOptions::OverflowWrapBreakWord);
    EXPECT_EQ(overflowWrapFromStyle("normal"), TextWrapOptions::OverflowWrapNormal);
    EXPECT_EQ(hyphensFromStyle("none"), TextWrapOptions::HyphensNone);
    EXPECT_EQ(hyphensFromStyle("auto"), TextWrapOptions::HyphensAuto);
    EXPECT_EQ(hyphensFromStyle("manual"), TextWrapOptions::HyphensManual);
    EXPECT_EQ(hyphensFromStyle(""), TextWrapOptions::HyphensManual);
}

} // namespace
