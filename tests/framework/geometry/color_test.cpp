/*
 * Checks that Color keeps its float channels and packed value in step, and that it writes, reads
 * and derives colours as expected. Results are mostly compared as Bytes, unpacked from the packed
 * value by bytesOf. Text is read through operator>>, through the constructor taking a string and
 * through readWholeColor, which accepts a colour only if it takes up the whole text. The last of
 * these is held against stdext::cast_by_stream, first on listed texts and then on generated ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/geometry/color.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/exception.h"

namespace {

struct Bytes
{
    // Held as int, so that a stream prints them as numbers; a uint8_t would come out as a
    // character.
    int r, g, b, a;
    bool operator==(const Bytes&) const = default;
};

// Red is the lowest byte and alpha the highest, so 0x80FF0000 unpacks to 0,0,255,128. The last
// shift needs no mask because the value is an unsigned 32-bit one.
Bytes bytesOf(const Color& color)
{
    const uint32_t rgba = color.rgba();
    return {static_cast<int>(rgba & 0xFF), static_cast<int>(rgba >> 8 & 0xFF), static_cast<int>(rgba >> 16 & 0xFF),
            static_cast<int>(rgba >> 24)};
}

// gtest uses this for its failure messages, and wholeTextOutcome for its result, so the expected
// strings further down depend on the comma form.
std::ostream& operator<<(std::ostream& out, const Bytes& bytes)
{
    return out << bytes.r << ',' << bytes.g << ',' << bytes.b << ',' << bytes.a;
}

TEST(Color, ByteConstructionKeepsFloatsAndPackedValueInStep)
{
    // Every byte value goes through, so a rounding slip on the way between byte and float would
    // show at the value where it happens.
    for (int byte = 0; byte < 256; ++byte) {
        const Color color(byte, byte, byte, byte);
        EXPECT_EQ(bytesOf(color), (Bytes{byte, byte, byte, byte})) << byte;
        EXPECT_FLOAT_EQ(color.r(), static_cast<float>(byte) / 255.0f);
    }
    const Color packed(0x80FF0000u);
    EXPECT_EQ(bytesOf(packed), (Bytes{0, 0, 255, 128}));
    EXPECT_FLOAT_EQ(packed.b(), 1.0f);

    // The bytes are masked, not clamped: 0x100 becomes 0 and -1 becomes 0xFF.
    EXPECT_EQ(bytesOf(Color(0x1FF, 0x100, 0x2AB, -1)), (Bytes{0xFF, 0, 0xAB, 0xFF})) << "only the low eight bits count";
    EXPECT_EQ(bytesOf(Color()), (Bytes{255, 255, 255, 255}));
}

TEST(Color, ChannelSettersTakeTheLowByteAndRepack)
{
    Color color = Color::black;
    // Masked as in the constructor: 0x1FF and -1 both give 255, where clamping would turn -1 into
    // 0.
    color.setRed(0x1FF);
    color.setGreen(128);
    color.setBlue(-1);
    color.setAlpha(0);
    EXPECT_EQ(bytesOf(color), (Bytes{255, 128, 255, 0}));
    EXPECT_FLOAT_EQ(color.g(), 128.0f / 255.0f);
    EXPECT_EQ(color, Color(255, 128, 255, 0));
    EXPECT_NE(color, Color::white);
}

TEST(Color, WritesEightLowerCaseHexDigitsAndLeavesTheStreamDecimal)
{
    std::ostringstream out;
    // Hex and the fill '0' are set on purpose before the first colour. Had they survived the
    // writes, 255 would print as "ff" and the padded 7 as "007".
    out << std::hex << std::setfill('0') << Color::red << ' ' << Color(0x0A, 0xB0, 0x0C, 0x01) << ' ' << 255;
    out << std::setw(3) << 7;
    EXPECT_EQ(out.str(), "#ff0000ff #0ab00c01 255  7");
}

struct ReadCase
{
    std::string text;
    Bytes expected;
};

// Names are looked up in two steps, and case decides which one answers: "green" matches the fixed
// name and gives 255, while "Green" falls through to the CSS table and gives 128. The same split
// separates "gray" (160) from "Gray" (128). Changing the order or the case rule changes the colour
// of existing texts.
TEST(Color, ReadsEveryNotation)
{
    // An alpha written as a plain integer is a byte, so "1" gives 1; with a point, an exponent or
    // a percent sign it is a fraction, so "1.0" and "1e0" give 255 and 0.5 gives 127.5, rounded to
    // 128. Out-of-range channels are clamped: 300 becomes 255 and -5 becomes 0. Hues wrap around
    // the circle instead: -120 is 240 (blue) and 480 is 120 (green). In the short hash forms each
    // digit is doubled, so 8 reads as 0x88.
    const std::vector<ReadCase> cases = {
        // Fixed names (exact) before the CSS table (any case).
        {"white", {255, 255, 255, 255}},
        {"alpha", {0, 0, 0, 0}},
        {"red", {255, 0, 0, 255}},
        {"Red", {255, 0, 0, 255}},
        {"darkRed", {128, 0, 0, 255}},
        {"green", {0, 255, 0, 255}},
        {"Green", {0, 128, 0, 255}},
        {"gray", {160, 160, 160, 255}},
        {"Gray", {128, 128, 128, 255}},
        {"lightGray", {192, 192, 192, 255}},
        {"lightgray", {211, 211, 211, 255}},
        {"orange", {255, 140, 0, 255}},
        {"ORANGE", {255, 165, 0, 255}},
        {"teal", {0, 255, 255, 255}},
        {"darkTeal", {0, 128, 128, 255}},
        {"pink", {255, 0, 255, 255}},
        {"aliceblue", {240, 248, 255, 255}},
        {"RebeccaPurple", {102, 51, 153, 255}},
        {"grey", {128, 128, 128, 255}},
        {"darkslategrey", {47, 79, 79, 255}},
        {"yellowgreen", {154, 205, 50, 255}},
        {"transparent", {0, 0, 0, 0}},
        {"TransParent", {0, 0, 0, 0}},
        // Hexadecimal forms of every length that reads.
        {"#fff", {255, 255, 255, 255}},
        {"#f08", {255, 0, 0x88, 255}},
        {"#fff8", {255, 255, 255, 0x88}},
        {"#FF0088", {255, 0, 0x88, 255}},
        {"#12345678", {0x12, 0x34, 0x56, 0x78}},
        {"#aBcDeF", {0xAB, 0xCD, 0xEF, 255}},
        {"#fz0000", {0xF, 0, 0, 255}}, // a pair is read up to its first non-digit
        // Functional forms.
        {"rgb(255,0,0)", {255, 0, 0, 255}},
        {"rgb(255, 0, 0)", {255, 0, 0, 255}},
        {"rgba(255,0,0,0.5)", {255, 0, 0, 128}},
        {"rgba(255,0,0,1)", {255, 0, 0, 1}},
        {"rgba(255,0,0,1.0)", {255, 0, 0, 255}},
        {"rgba(0,0,0,1e0)", {0, 0, 0, 255}},
        {"rgba(0,0,0,50%)", {0, 0, 0, 128}},
        {"rgba(0,0,0,7.5)", {0, 0, 0, 255}},
        {"rgb(100%,0%,0%)", {255, 0, 0, 255}},
        {"rgb(50%,0,0)", {128, 0, 0, 255}},
        {"rgb(300,-5,0)", {255, 0, 0, 255}},
        {"hsl(120,100%,50%)", {0, 255, 0, 255}},
        {"hsl(0,0%,50%)", {128, 128, 128, 255}},
        {"hsl(-120,100%,50%)", {0, 0, 255, 255}},
        {"hsl(480,100%,50%)", {0, 255, 0, 255}},
        {"hsl(120deg,100%,25%)", {0, 128, 0, 255}},
        {"hsl(0,1,0.5)", {255, 0, 0, 255}},
        {"hsla(240,100%,50%,0.5)", {0, 0, 255, 128}},
        {"hsl(60,200%,75%)", {255, 255, 128, 255}},
        // Channels exactly halfway between two bytes (127.5) round away from zero.
        {"hsl(60,100%,25%)", {128, 128, 0, 255}},
        {"hsl(180,100%,25%)", {0, 128, 128, 255}},
        {"hsl(300,1,0.25)", {128, 0, 128, 255}},
    };
    for (const auto& [text, expected] : cases) {
        // Opaque black is rarely the expected colour, so a read that leaves the colour untouched
        // shows up in nearly all cases.
        Color color = Color::black;
        std::istringstream in(text);
        in >> color;
        EXPECT_FALSE(in.fail()) << text;
        EXPECT_EQ(bytesOf(color), expected) << text;
        EXPECT_EQ(bytesOf(Color(text)), expected) << text;
    }
}

TEST(Color, ReadingStopsAfterTheColourSoTheNextOneFollows)
{
    // The blanks inside the brackets belong to the third colour, so the read has to run to the
    // closing bracket and not stop at white space as it does for a name.
    std::istringstream in("#00ff00 red rgb(0, 0, 255) tail");
    Color first, second, third;
    in >> first >> second >> third;
    EXPECT_EQ(first, Color(0, 255, 0, 255));
    EXPECT_EQ(second, Color::red);
    EXPECT_EQ(third, Color::blue);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "tail");
}

// Text in no known notation leaves the colour as it was and the stream where the word began, unmarked; an
// empty stream is marked failed.
TEST(Color, UnknownTextLeavesColourAndStreamAsTheyWere)
{
    // Digit counts that are no notation (5, 7 and 0), the wrong number of arguments, a bracket
    // left out, and words that are no colour name; "re d" fails because the word ends at the
    // blank.
    for (const std::string text : {"#fffff", "#fffffff", "#", "rgb(1,2)", "rgba(1,2,3)", "hsl(1,2,3,4)", "rgb()",
                                   "rgb1,2,3)", "nosuchcolour", "re d"}) {
        Color color = Color::darkBlue;
        std::istringstream in(text);
        in >> color;
        EXPECT_EQ(color, Color::darkBlue) << text;
        EXPECT_FALSE(in.fail()) << text;
        // tellg gives -1 on a stream marked failed or at its end, so 0 also shows that the end
        // mark met while reading the word was cleared.
        EXPECT_EQ(in.tellg(), 0) << text;
        // The constructor has no earlier colour to keep and falls back to white, the default
        // colour.
        EXPECT_EQ(Color(text), Color::white) << text;
    }

    Color color = Color::darkBlue;
    // Skipping the white space runs into the end of the stream before any word begins, which
    // counts as a failed read.
    std::istringstream empty("   ");
    empty >> color;
    EXPECT_TRUE(empty.fail());
    EXPECT_EQ(color, Color::darkBlue);
}

TEST(Color, MalformedNumbersRaiseTheirErrors)
{
    Color color = Color::darkBlue;
    // The digit counts are right, but one pair or digit starts with a character that is not
    // hexadecimal. Compare "#fz0000" above, which reads because its first pair starts with a
    // digit.
    for (const std::string text : {"#ggg", "#zz0000", "#00ff00zz"}) {
        std::istringstream in(text);
        EXPECT_THROW(in >> color, stdext::string_error) << text;
    }
    // The shape is right but an argument holds no number; these raise the standard exceptions
    // instead of stdext::string_error.
    for (const std::string text : {"rgb(a,0,0)", "rgb(1,,3)", "rgba(0,0,0,x)", "hsl(x,1,1)", "rgb(%,0,0)"}) {
        std::istringstream in(text);
        EXPECT_THROW(in >> color, std::invalid_argument) << text;
    }
    // Too large for a 32-bit int, so parsing fails before any clamping could apply, unlike the 300
    // that reads as 255.
    std::istringstream huge("rgb(99999999999,0,0)");
    EXPECT_THROW(huge >> color, std::out_of_range);
    // The same colour went through all the reads above, so this one check covers every throw.
    EXPECT_EQ(color, Color::darkBlue);
}

// What a read of the whole text gives: the colour's bytes, or "refused" with the colour left as it was.
std::string wholeTextOutcome(const std::function<bool(Color&)>& read)
{
    Color color = Color::darkBlue;
    // "refused but changed" is no expected outcome of any listed case, so a reader that writes to
    // the colour and then refuses fails the test.
    if (!read(color)) return color == Color::darkBlue ? "refused" : "refused but changed";
    std::ostringstream out;
    out << bytesOf(color);
    return out.str();
}

// The stream extraction that has to reach the end of the text, its errors taken as refusals.
std::string wholeTextByStream(const std::string& text)
{
    return wholeTextOutcome([&](Color& color) { return stdext::cast_by_stream(text, color); });
}

// The counterpart through readWholeColor. Both helpers report through wholeTextOutcome, so their
// results can be compared as strings.
std::string wholeTextDirect(const std::string& text)
{
    return wholeTextOutcome([&](Color& color) { return readWholeColor(text, color); });
}

// A colour that must be the whole text is read as the stream reads it up to the text's end: white space only
// where the stream skips it, nothing after the colour.
TEST(Color, WholeTextReadsAsTheStreamReadingToTheEnd)
{
    struct Case
    {
        std::string text;
        std::string outcome;
    };
    // The cases pin where white space is taken: before a name and after a hash, but not before a
    // hash and not at the end. "rgb(1, 2, 3)" is refused here, although operator>> on its own
    // reads a colour with such blanks.
    for (const auto& [text, outcome] : std::vector<Case>{{"#ff0000", "255,0,0,255"},
                                                         {"#12345678", "18,52,86,120"},
                                                         {"# fff", "255,255,255,255"},
                                                         {"#f08 ", "refused"},
                                                         {" #f08", "refused"},
                                                         {"#fffff", "refused"},
                                                         {"#", "refused"},
                                                         {"#ggg", "refused"},
                                                         {"#00ff00zz", "refused"},
                                                         {"white", "255,255,255,255"},
                                                         {" \tred", "255,0,0,255"},
                                                         {"red ", "refused"},
                                                         {"re d", "refused"},
                                                         {"Green", "0,128,0,255"},
                                                         {"TransParent", "0,0,0,0"},
                                                         {"rgba(255,0,0,0.5)", "255,0,0,128"},
                                                         {"hsl(120,100%,50%)", "0,255,0,255"},
                                                         {"rgb(1, 2, 3)", "refused"},
                                                         {"rgb(1,2", "refused"},
                                                         {"rgb(a,0,0)", "refused"},
                                                         {"rgb(99999999999,0,0)", "refused"},
                                                         {"nosuchcolour", "refused"},
                                                         {"", "refused"},
                                                         {"  ", "refused"}}) {
        EXPECT_EQ(wholeTextDirect(text), outcome) << "'" << text << "'";
        EXPECT_EQ(wholeTextByStream(text), outcome) << "'" << text << "'";
    }
}

TEST(Color, WholeTextAgreesWithTheStreamOnGeneratedTexts)
{
    // A fixed seed, and the raw generator output without a distribution, give the same texts on
    // every run and standard library.
    std::mt19937 random(87);
    // Fragments of the notations rather than random characters, so that joined pieces often come
    // close to a valid colour.
    const std::vector<std::string> pieces = {"#", "f", "0", "8", "a", "g", " ", "rgb(", "rgba(", "hsl(", ",",
                                             ")", "%", ".", "-", "1", "red", "Teal", "transparent", "\t"};
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Draws zero to five pieces, so the empty text is among the inputs.
        for (size_t count = random() % 6; count > 0; --count)
            text += pieces[random() % pieces.size()];
        // No expected value is known here; the two readers are each other's reference, including
        // whether a refusal leaves the colour alone.
        EXPECT_EQ(wholeTextDirect(text), wholeTextByStream(text)) << "'" << text << "'";
    }
}

// Converting a NaN to an integer is undefined in C++, so it has to be settled before a channel
// becomes a byte. It ends as 0, while infinity is clamped to 255.
TEST(Color, NumbersThatAreNotNumbersReadAsZero)
{
    EXPECT_EQ(Color("rgb(nan%,0,0)"), Color(0, 0, 0, 255));
    EXPECT_EQ(Color("rgba(0,0,0,nane)"), Color(0, 0, 0, 0));
    EXPECT_EQ(Color("hsl(0,nan,nan)"), Color(0, 0, 0, 255));
    EXPECT_EQ(Color("rgb(inf%,0,0)"), Color(255, 0, 0, 255));
}

// Indexes 0 to 215 form a cube of six levels per channel, index = 36 * r + 6 * g + b, each level
// worth 51. So 180 is 5 * 36, full red, and 215 is level 5 in all three. Index 0 and anything
// outside the cube give transparent black, not opaque black.
TEST(Color, EightBitPaletteLevelsScaledByBrightness)
{
    struct Case
    {
        int index;
        float brightness;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {215, 1.0f, {255, 255, 255, 255}},
        {180, 1.0f, {255, 0, 0, 255}},
        {1, 1.0f, {0, 0, 51, 255}},
        // 86 is two levels of each: 2 * 36 + 2 * 6 + 2.
        {86, 1.0f, {102, 102, 102, 255}},
        // Half of 255 truncates to 127; half of 102 is 51 exactly.
        {215, 0.5f, {127, 127, 127, 255}},
        {86, 0.5f, {51, 51, 51, 255}},
        {0, 1.0f, {0, 0, 0, 0}},
        {216, 1.0f, {0, 0, 0, 0}},
        {-5, 1.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.brightness);
        const Color color = Color::from8bit(c.index, c.brightness);
        EXPECT_EQ(bytesOf(color), c.expected);
        // The floats are the truncated byte levels, not the scaled levels themselves.
        EXPECT_FLOAT_EQ(color.r(), static_cast<float>(c.expected.r) / 255.0f);
        // Brightness does not touch alpha: at 0.5 it still has to be 255.
        EXPECT_FLOAT_EQ(color.a(), static_cast<float>(c.expected.a) / 255.0f);
    }
}

} // namespace
