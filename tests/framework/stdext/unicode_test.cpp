/*
 * Checks conversions between Latin-1, UTF-8 and UTF-16 against known results, including malformed
 * input and characters the target cannot hold, which leave nothing in the output.
 */
#include <gtest/gtest.h>

#include "framework/stdext/unicode.h"

namespace {

TEST(Unicode, Latin1ToUtf8)
{
    EXPECT_EQ(stdext::latin1_to_utf8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(stdext::latin1_to_utf8("abc"), "abc");
    // The explicit lengths keep the leading zero byte, which would otherwise end the string; 0xFF
    // becomes two bytes, so 2 grow to 3.
    EXPECT_EQ(stdext::latin1_to_utf8(std::string("\x00\xFF", 2)), std::string("\x00\xC3\xBF", 3));
}

TEST(Unicode, Utf8ToLatin1KeepsPrintableLatin1Only)
{
    struct Case { std::string input, expected; };
    // Literals are split before b, since a hex escape would take it as another digit.
    for (const auto& [input, expected] : std::vector<Case>{
             {"\xC3\xA9", "\xE9"},
             {"a\xE2\x82\xAC" "b", "ab"},       // euro sign dropped
             {"a\xC2\x85" "b", "ab"},           // U+0085 dropped
             {"\xC3", ""},                      // invalid UTF-8
             {"\t\n\r\x01\x1F", "\t\n\r"},       // control characters other than tab, newline, return
             {"\x7F", "\x7F"},
             {"\xC2\xA0\xC3\xBF", "\xA0\xFF"}}) {
        EXPECT_EQ(stdext::utf8_to_latin1(input), expected);
    }
}

TEST(Unicode, Utf16RoundTrips)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::u16string wide = stdext::utf8_to_utf16(text);
    // The last character, U+1F600, lies above U+FFFF and takes a surrogate pair, so four
    // characters give five units.
    EXPECT_EQ(wide, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(stdext::utf16_to_utf8(wide), text);
    EXPECT_EQ(stdext::latin1_to_utf16("\xE9z"), (std::u16string{0xE9, u'z'}));
    EXPECT_EQ(stdext::utf16_to_latin1(u"\u00E9\u20AC"), "\xE9");
    EXPECT_EQ(stdext::utf16_to_utf8(std::u16string{0xD800}), "");
    EXPECT_EQ(stdext::utf8_to_utf16("\xFF"), u"");
}

} // namespace
