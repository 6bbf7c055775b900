/*
 * Tables of inputs and expected results fix the edge cases of the stdext string helpers. Some
 * helpers edit a string in place, so those tests work on a variable and inspect it afterwards;
 * others return their result. The DateTimeString fixture switches the process to UTC around each
 * of its tests, which lets formatted local time be parsed back as UTC.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "framework/stdext/exception.h"
#include "framework/stdext/string.h"

namespace {

TEST(StringUtilities, TrimRemovesEveryKindOfWhiteSpaceFromBothEnds)
{
    struct Case { std::string input, expected; };
    for (const auto& [input, expected] : std::vector<Case>{
             {" \t\r", ""}, {"", ""}, {"  a b \n", "a b"}, {"\v\fx", "x"}, {"x", "x"}}) {
        std::string text = input;
        stdext::trim(text);
        EXPECT_EQ(text, expected) << '"' << input << '"';
    }
}

TEST(StringUtilities, SplitDropsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    struct Case { std::string text, separators; Pieces expected; };
    // Each character of separators splits on its own: " ;" cuts "a b;c" at the space and at the
    // semicolon.
    for (const auto& [text, separators, expected] : std::vector<Case>{
             {"a,,b", ",", {"a", "b"}},
             {",a,", ",", {"a"}},
             {"", ",", {}},
             {",,,", ",", {}},
             {"a b;c", " ;", {"a", "b", "c"}},
             {"abc", ",", {"abc"}}}) {
        EXPECT_EQ(stdext::split(text, separators), expected) << text;
    }
}

TEST(StringUtilities, ControlCharactersAreEscapedForATerminal)
{
    struct Case
    {
        std::string input, expected;
    };
    // Newline and tab stay, carriage return gets its short form, and other control bytes become \x
    // with two hex digits. The explicit length 9 keeps the zero byte inside the string. The
    // literal after \x9b is split because the hex escape would otherwise take in the digits 31. A
    // lone \xc2 at the end has no second byte to judge and stays.
    for (const auto& [input, expected] :
         std::vector<Case>{{"plain text", "plain text"},
                           {"lines\n\tand tabs stay", "lines\n\tand tabs stay"},
                           {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
                           {"over\rwrite", "over\\rwrite"},
                           {std::string("nul\0bell\a", 9), "nul\\x00bell\\x07"},
                           {"del\x7f", "del\\x7f"},
                           // C1 controls in UTF-8 (CSI is U+009B); other characters of two bytes stay.
                           {"\xc2\x9b"
                            "31m \xc2\x85 \xc2\xa0 \xc3\xa9",
                            "\\u009b31m \\u0085 \xc2\xa0 \xc3\xa9"},
                           {"cut \xc2", "cut \xc2"}}) {
        EXPECT_EQ(stdext::escape_control_characters(input), expected) << input;
    }
}

TEST(StringUtilities, EraseWhiteSpaceRemovesEveryKindOfWhiteSpace)
{
    // The bytes C3 89 form one UTF-8 letter and must survive, although each lies outside ASCII.
    std::string text = " Top\tLeft\r\n \xC3\x89\v";
    stdext::eraseWhiteSpace(text);
    EXPECT_EQ(text, "TopLeft\xC3\x89");
}

TEST(StringUtilities, UnquoteRemovesOnlyAMatchingPair)
{
    struct Case { std::string input, expected; };
    // A single quote character has no partner and stays. Only the outer pair goes, so a quote
    // inside the text is kept.
    for (const auto& [input, expected] : std::vector<Case>{{"\"", "\""},
                                                          {"\"a'", "\"a'"},
                                                          {"\"a\"", "a"},
                                                          {"'a'", "a"},
                                                          {"\"\"", ""},
                                                          {"a", "a"},
                                                          {"\"a\"b\"", "a\"b"}}) {
        EXPECT_EQ(stdext::unquote(input), expected) << input;
    }
}

TEST(StringUtilities, ReplaceAllContinuesAfterEachReplacement)
{
    // Searching again from the start of the inserted "aa" would never finish. An empty search
    // text, tried last, changes nothing.
    std::string text = "aaa";
    stdext::replace_all(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");

    text = "x--y--";
    stdext::replace_all(text, "--", "-");
    EXPECT_EQ(text, "x-y-");

    text = "abc";
    stdext::replace_all(text, "", "z");
    EXPECT_EQ(text, "abc");
}

TEST(StringUtilities, JoinPutsTheSeparatorOnlyBetweenNeighbours)
{
    EXPECT_EQ(stdext::join({}, ", "), "");
    EXPECT_EQ(stdext::join({"one"}, ", "), "one");
    EXPECT_EQ(stdext::join({"a", "", "c"}, "/"), "a//c");
}

// CSS lengths and style values are read this way: the unit is skipped, one fraction digit rounds.
TEST(StringUtilities, ToIntReadsALenientInteger)
{
    // Only the first fraction digit counts: 12.5 gives 13, 12.49 gives 12, and -3.5 rounds away
    // from zero to -4. Other characters are skipped, even a minus after a digit, so "5-3" gives
    // 53. Numbers out of range stop at the limits of int.
    const std::vector<std::pair<std::string, int>> cases = {
        {"120", 120},   {"120px", 120},  {" 50% ", 50}, {"-5", -5},     {"12.5", 13},    {"12.49", 12},
        {"-3.5", -4},   {"-3.4em", -3},  {"1a2", 12},   {"", 0},        {"px", 0},       {"5-3", 53},
        {"1.2.7", 1},   {".7", 1},       {"--2", -2},   {"99999999999", 2147483647},    {"-99999999999", -2147483648},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stdext::to_int(text), expected) << text;
}

TEST(StringUtilities, TolowerChangesOnlyAsciiCapitals)
{
    std::string text = "Flex-ROW \xC4";
    stdext::tolower(text);
    EXPECT_EQ(text, "flex-row \xC4");
}

// The selector parser lower-cases tag names with it: every byte but A to Z, the neighbours of both ends and
// the high bytes of other encodings among them, stays as it was.
TEST(StringUtilities, TolowerMapsExactlyTheAsciiCapitalsOfAllBytes)
{
    std::string text;
    for (int byte = 0; byte < 256; ++byte)
        text.push_back(static_cast<char>(byte));
    stdext::tolower(text);
    for (int byte = 0; byte < 256; ++byte) {
        const int expected = byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
        // Plain char may be signed, in which case bytes from 128 up would compare as negative
        // without this cast.
        EXPECT_EQ(static_cast<unsigned char>(text[byte]), expected) << byte;
    }
}

TEST(StringUtilities, ResolvePathIsRelativeToTheSourceDirectory)
{
    // The source is cut after its last slash, which also drops the ":12" suffix. A path that
    // starts with a slash ignores the source.
    EXPECT_EQ(stdext::resolve_path("images/bg.png", "/modules/game/game.mwui:12"), "/modules/game/images/bg.png");
    EXPECT_EQ(stdext::resolve_path("/images/bg.png", "/modules/game/game.mwui:12"), "/images/bg.png");
    EXPECT_EQ(stdext::resolve_path("", "/a/b"), "/a/");
    try {
        // A source without a slash has no directory to resolve against, so the call throws.
        stdext::resolve_path("bg.png", "nowhere");
        FAIL() << "expected an exception";
    } catch (const stdext::string_error& e) {
        EXPECT_STREQ(e.what(), "Invalid source path 'nowhere' for file 'bg.png'");
    }
}

class DateTimeString : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // The value is copied because setenv may invalidate the pointer that getenv returned.
        m_savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        // A variable that was unset is removed again instead of being left empty.
        if (m_savedZone) setenv("TZ", m_savedZone->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set before the test.
    std::optional<std::string> m_savedZone;
};

TEST_F(DateTimeString, FormatsTheLocalTime)
{
    const std::time_t before = std::time(nullptr);
    const std::string text = stdext::date_time_string("%Y-%m-%d %H:%M:%S %Z");
    std::tm parsed{};
    // The format leaves out the zone, so parsing stops before the trailing "UTC", which is checked
    // separately below.
    ASSERT_NE(strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parsed), nullptr) << text;
    // The clock was read before formatting, so the text may be slightly later; two seconds of
    // difference are allowed.
    EXPECT_NEAR(static_cast<double>(timegm(&parsed)), static_cast<double>(before), 2.0);
    EXPECT_NE(text.find("UTC"), std::string::npos) << text;
}

TEST_F(DateTimeString, NothingToFormatOrTooLongThrows)
{
    const std::string tooLong(200, 'x');
    for (const char* format : {"", tooLong.c_str()}) {
        try {
            stdext::date_time_string(format);
            FAIL() << "expected an exception for '" << format << "'";
        } catch (const stdext::string_error& e) {
            EXPECT_STREQ(e.what(), "Failed to format date-time string");
        }
    }
    // A result of 127 characters still comes back whole, while the 200 above are refused.
    EXPECT_EQ(stdext::date_time_string(std::string(127, 'y').c_str()).size(), 127u);
}

} // namespace
