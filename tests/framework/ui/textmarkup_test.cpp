/*
 * Runs sample texts through the text-event span scanner and the colour piece scanner and compares
 * their matches with those of regular expressions, which serve as the oracle. The last test calls
 * the scanners directly on texts of at least 100,000 characters, passes the end of each match back
 * in as the next start, and counts what they find.
 */
#include "support/textmarkuporacle.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The scanners find what the patterns find, without their recursion on long texts.
TEST(TextMarkup, SpansAreFoundAsTheShortestMatchWithoutALineBreak)
{
    for (const std::string text : {
             "Go [text-event]north[/text-event] now",
             "[text-event]a[/text-event][text-event]b[/text-event]",
             "[text-event][/text-event]",
             "[text-event]a[text-event]b[/text-event]c[/text-event]",
             "[text-event]one\ntwo[/text-event] [text-event]three[/text-event]",
             "[text-event]a\n[text-event]b[/text-event]",
             "[text-event]a\rb[/text-event]",
             "[text-event]open without close",
             "[/text-event] close first [text-event]x[/text-event]",
             "[text-event]\x01map[/text-event]",
             "",
             "[text-event",
         })
        EXPECT_EQ(textmarkuporacle::spanMatches(text),
                  textmarkuporacle::regexMatches(text, textmarkuporacle::spanPattern(), false))
            << text;
}

TEST(TextMarkup, ColourPiecesSplitAtTheLastCommaThatLeavesAColour)
{
    // The samples sit at the edges of the split: nothing before or after a comma, two commas, a
    // line break inside the braces, nested and unmatched braces.
    for (const std::string text : {
             "{Hello, world, #ff0000} and more",
             "{a,b}",
             "{a,  b}",
             "{a,   }",
             "{a,b,}",
             "{,b}",
             "{a,}",
             "{ab}{c,d}",
             "{x{a,b}",
             "{a\n,b}",
             "plain {unclosed, red",
             "{a,b}}{c, d}",
             "}{",
             "",
         })
        EXPECT_EQ(textmarkuporacle::colorMatches(text),
                  textmarkuporacle::regexMatches(text, textmarkuporacle::colorPattern(), true))
            << text;
}

TEST(TextMarkup, AHundredKilobyteChatLineIsScannedInOnePass)
{
    const std::string message = "{player, #ffcc00}: [text-event]look[/text-event] at this ";
    std::string line;
    // Whole messages are appended, so the length stays a multiple of the message: 1755 copies of
    // 57 characters make 100,035.
    while (line.size() < 100'000)
        line += message;
    size_t spans = 0;
    size_t from = 0;
    while (const auto span = textmarkup::findSpan(line, from)) {
        ++spans;
        // The next search starts behind this match; without the step the same span would be found
        // again without end.
        from = span->end;
    }
    size_t pieces = 0;
    from = 0;
    while (const auto piece = textmarkup::findColorPiece(line, from)) {
        ++pieces;
        from = piece->end;
    }
    EXPECT_EQ(spans, line.size() / message.size());
    EXPECT_EQ(pieces, line.size() / message.size());

    // Nothing closes: every opening marker is looked at once.
    const std::string unclosed(100'000, '{');
    EXPECT_FALSE(textmarkup::findColorPiece(unclosed));
    std::string openings;
    while (openings.size() < 100'000)
        openings += "[text-event]\n";
    // The only closing marker stands behind the last line break, so a span from an opening to it
    // would have to cross at least one.
    EXPECT_FALSE(textmarkup::findSpan(openings + "[/text-event]"));
}

} // namespace
