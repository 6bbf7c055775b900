/*
 * Fixes which texts stdext::cast accepts for each target type and which value comes out. Tables
 * cover int, bool, double and float; unsigned numbers, points, sizes and rectangles go through
 * expectStreamCasts, which flattens results with numbersOf, and generated texts compare cast with
 * cast_by_stream. The remaining tests cover conversion to text, the throwing and defaulting forms,
 * colours and the typed split, which reports a bad piece with the same exception as cast_or_throw.
 */
#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/stdext/cast.h"
#include "framework/stdext/demangle.h"

#include <climits>
#include <random>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

TEST(Cast, TextToInt)
{
    struct Case { std::string text; bool ok; int value; };
    // An empty text and a lone minus count as 0, but a plus sign or any space is refused. INT_MIN
    // must convert even though its magnitude, 2147483648, does not fit in an int.
    for (const auto& [text, ok, value] : std::vector<Case>{
             {"-12", true, -12},   {"0", true, 0},          {"", true, 0},          {"-", true, 0},
             {"007", true, 7},     {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
             {"2147483648", false, 0}, {"99999999999999999999", false, 0},
             {"1-2", false, 0},    {"12-", false, 0},       {"--1", false, 0},      {"+1", false, 0},
             {" 1", false, 0},     {"1.5", false, 0},       {"abc", false, 0}}) {
        // No accepted row yields 42, so a refused cast that still wrote to out would show. The
        // value column of refused rows is not used.
        int out = 42;
        EXPECT_EQ(stdext::cast(text, out), ok) << text;
        EXPECT_EQ(out, ok ? value : 42) << text;
    }
}

TEST(Cast, TextToBoolIsExactAndLeavesTheOutputOnFailure)
{
    bool out = true;
    EXPECT_TRUE(stdext::cast("false", out));
    EXPECT_FALSE(out);
    EXPECT_TRUE(stdext::cast("true", out));
    EXPECT_TRUE(out);
    // Case and length must match exactly, and an empty text is refused here although the int cast
    // takes it as 0.
    for (const char* text : {"True", "1", "", "yes", "true "}) {
        out = false;
        EXPECT_FALSE(stdext::cast(text, out)) << text;
        EXPECT_FALSE(out);
    }
}

TEST(Cast, TextToDouble)
{
    struct Case { std::string text; bool ok; double value; };
    // The forms are not symmetric: "-.5" is accepted while ".5" is refused. An exponent is refused
    // too, although the float cast takes one.
    for (const auto& [text, ok, value] : std::vector<Case>{
             {"1.5", true, 1.5}, {"-0.5", true, -0.5}, {"", true, 0}, {"10", true, 10}, {"-.5", true, -0.5},
             {".5", false, 0}, {"5.", false, 0}, {"1.2.3", false, 0}, {"1e5", false, 0}, {"1-", false, 0},
             {" 1", false, 0}}) {
        double out = 7;
        EXPECT_EQ(stdext::cast(text, out), ok) << text;
        EXPECT_DOUBLE_EQ(out, ok ? value : 7) << text;
    }
}

TEST(Cast, TextToFloatTakesTheDecimalFormsAndAnExponent)
{
    struct Case
    {
        std::string text;
        bool ok;
        float value;
    };
    // An exponent needs a number before it and at least one digit after it, and the part before it
    // must itself be an accepted decimal form: ".5e1" fails just as ".5" does for double.
    for (const auto& [text, ok, value] : std::vector<Case>{{"1.5", true, 1.5f},
                                                           {"-0.5", true, -0.5f},
                                                           {"", true, 0.0f},
                                                           {"1e9", true, 1e9f},
                                                           {"2.5E-3", true, 2.5e-3f},
                                                           {"-4e+2", true, -400.0f},
                                                           {"1e0", true, 1.0f},
                                                           {"e5", false, 0},
                                                           {"1e", false, 0},
                                                           {"1e+", false, 0},
                                                           {"1e5.5", false, 0},
                                                           {"1e5e5", false, 0},
                                                           {".5e1", false, 0},
                                                           {"1 e5", false, 0}}) {
        float out = 7;
        EXPECT_EQ(stdext::cast(text, out), ok) << text;
        EXPECT_FLOAT_EQ(out, ok ? value : 7) << text;
    }
}

TEST(Cast, StreamReadTypesMustUseTheWholeText)
{
    unsigned number = 0;
    EXPECT_TRUE(stdext::cast("42", number));
    EXPECT_EQ(number, 42u);
    EXPECT_FALSE(stdext::cast("42 ", number));
    // Empty text is an error for unsigned, unlike for int, where it gives 0.
    EXPECT_FALSE(stdext::cast("", number));

    Size size;
    EXPECT_TRUE(stdext::cast("3 4", size));
    EXPECT_EQ(size, Size(3, 4));
    EXPECT_FALSE(stdext::cast("3 4 ", size));
    EXPECT_FALSE(stdext::cast("3", size));

    Rect rect;
    EXPECT_TRUE(stdext::cast("10 20 5 6", rect));
    // The text holds x, y, width and height, while x2 and y2 are the last points inside: 10 + 5 -
    // 1 = 14 and 20 + 6 - 1 = 25.
    EXPECT_EQ(rect.x2, 14);
    EXPECT_EQ(rect.y2, 25);

    PointF point;
    // White space before the first number is skipped, whereas the trailing space in "3 4 " above
    // makes the cast fail.
    EXPECT_TRUE(stdext::cast(" 1.5 2", point));
    EXPECT_EQ(point, PointF(1.5f, 2.0f));
}

// The numbers a cast read, for comparing with a case's numbers.
std::vector<double> numbersOf(unsigned value) { return {double(value)}; }
// These overloads must stay ahead of expectStreamCasts: unsigned has no namespace to be searched
// at instantiation, so its overload would not be found if declared later. A double holds each
// 32-bit integer and each float exactly, so comparing as doubles loses nothing.
template<typename T> std::vector<double> numbersOf(const TPoint<T>& point)
{
    return {double(point.x), double(point.y)};
}
template<typename T> std::vector<double> numbersOf(const TSize<T>& size) { return {double(size.w), double(size.h)}; }
// Rectangles are compared by their corners, so a case lists x1, y1, x2, y2 and not the width and
// height given in its text.
template<typename T> std::vector<double> numbersOf(const TRect<T>& rect)
{
    return {double(rect.x1), double(rect.y1), double(rect.x2), double(rect.y2)};
}

struct StreamCastCase
{
    std::string text;
    bool ok;
    // Left empty in refused cases, where the initial value's numbers are expected instead.
    std::vector<double> numbers;
};

// Each text through the cast to T, from `initial`: accepted with those numbers, or refused with the output
// left as it was.
template<typename T> void expectStreamCasts(const T& initial, const std::vector<StreamCastCase>& cases)
{
    for (const auto& [text, ok, numbers] : cases) {
        // Each case starts from a fresh copy, so an earlier success cannot hide a write made by a
        // refused cast.
        T out = initial;
        EXPECT_EQ(stdext::cast(text, out), ok) << stdext::undecorated_type_name<T>() << " '" << text << "'";
        EXPECT_EQ(numbersOf(out), ok ? numbers : numbersOf(initial)) << "'" << text << "'";
    }
}

// The stream-read casts take what the stream extraction takes: white space before each number, a sign, the
// float forms, a number running straight into the next; and refuse what it refuses.
TEST(Cast, StreamReadTypesReadEachNumberAsTheStreamExtraction)
{
    // A negative text wraps modulo 2^32: "-1" gives 4294967295 and "-4294967295" gives 1. A
    // magnitude of 4294967296 is out of range with either sign. "1.5" fails because reading stops
    // at the dot and leaves text over.
    expectStreamCasts(7u, {{"42", true, {42}},
                           {" \t42", true, {42}},
                           {"+7", true, {7}},
                           {"-1", true, {4294967295.0}},
                           {"-4294967295", true, {1}},
                           {"4294967295", true, {4294967295.0}},
                           {"4294967296", false, {}},
                           {"-4294967296", false, {}},
                           {"0x10", false, {}},
                           {"1.5", false, {}},
                           {"-", false, {}},
                           {"+-1", false, {}},
                           {"   ", false, {}}});
    // In "3-4" the minus starts the second number, so no space is needed. Leading zeros do not
    // switch to octal: "08" is 8.
    expectStreamCasts(Point(5, 5), {{"3 -4", true, {3, -4}},
                                    {"3-4", true, {3, -4}},
                                    {"+1\n+2", true, {1, 2}},
                                    {"007 08", true, {7, 8}},
                                    {"2147483647 -2147483648", true, {2147483647.0, -2147483648.0}},
                                    {"2147483648 0", false, {}},
                                    {"0 -2147483649", false, {}},
                                    {"1", false, {}},
                                    {"1 2 3", false, {}},
                                    {"1 2.5", false, {}},
                                    {"1 +", false, {}}});
    // A second dot ends the first number, so "1.5.5" reads as 1.5 and .5. Too small and too large
    // differ: 1e-50 becomes 0 and is accepted, while 1e39 exceeds the float range and is refused.
    expectStreamCasts(PointF(5, 5), {{"1.5 2", true, {1.5, 2}},
                                     {"1.5.5", true, {1.5, 0.5}},
                                     {"1e3 -2.5E-1", true, {1000, -0.25}},
                                     {".5 5.", true, {0.5, 5}},
                                     {"+.25 -0", true, {0.25, 0}},
                                     {"1e-50 0", true, {0, 0}},
                                     {"1e39 0", false, {}},
                                     {"1e 2", false, {}},
                                     {"1e+ 2", false, {}},
                                     {". 1", false, {}},
                                     {"inf 1", false, {}},
                                     {"nan 1", false, {}},
                                     {"0x1p3 1", false, {}}});
    expectStreamCasts(SizeF(5, 5), {{"2.5 1e1", true, {2.5, 10}}, {"2.5", false, {}}});
    expectStreamCasts(Rect(), {{"10 20 5 6", true, {10, 20, 14, 25}},
                               {"-1 -1 1 1", true, {-1, -1, -1, -1}},
                               {"10 20 5", false, {}},
                               {"10 20 5 6 ", false, {}}});
}

// Short texts of the characters numbers are made of, read by the casts and by the stream extraction itself:
// both must accept the same texts and give the same values.
TEST(Cast, StreamReadTypesAgreeWithTheStreamExtractionOnGeneratedTexts)
{
    // The fixed seed, with plain remainders instead of a library distribution, produces the same
    // texts on every run. Lengths run from 0 to 8.
    std::mt19937 random(87);
    const std::string alphabet = " 0123456789+-.eE\tx";
    const auto text = [&] {
        std::string result;
        for (size_t length = random() % 9; length > 0; --length)
            result += alphabet[random() % alphabet.size()];
        return result;
    };
    // value is taken by copy so that both readers start from the same state. The outputs are
    // compared only when both accept the text.
    const auto agree = [](const std::string& t, auto value) {
        auto streamed = value;
        const bool byStream = stdext::cast_by_stream(t, streamed);
        const bool byCast = stdext::cast(t, value);
        EXPECT_EQ(byCast, byStream) << "'" << t << "'";
        if (byCast && byStream) {
            EXPECT_EQ(value, streamed) << "'" << t << "'";
        }
        return byCast;
    };
    int accepted = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string t = text();
        // Each text is tried with seven types, making 28,000 casts in all; the sum counts the
        // accepted ones so that a run of nothing but refusals cannot pass.
        accepted += agree(t, 0u) + agree(t, Point()) + agree(t, PointF()) + agree(t, Size()) + agree(t, SizeF()) +
                    agree(t, Rect()) + agree(t, RectF());
    }
    // The texts reach both outcomes often.
    EXPECT_GT(accepted, 1000);
}

TEST(Cast, NumbersAndPointsToText)
{
    EXPECT_EQ(stdext::cast_or_throw<std::string>(uint16_t{65535}), "65535");
    // This number is above INT_MAX, so a conversion passing through int would print a negative
    // value.
    EXPECT_EQ(stdext::cast_or_throw<std::string>(uint32_t{4000000000u}), "4000000000");
    EXPECT_EQ(stdext::cast_or_throw<std::string>(Point(-3, 7)), "-3 7");
    // The point's text reads back as the same point.
    EXPECT_EQ(stdext::cast_or_throw<Point>(stdext::cast_or_throw<std::string>(Point(-3, 7))), Point(-3, 7));
}

TEST(Cast, ThrowingAndDefaultForms)
{
    EXPECT_EQ(stdext::cast_or_throw<int>(std::string("5")), 5);
    try {
        stdext::cast_or_throw<int>(std::string("x"));
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "expected an exception";
    } catch (const stdext::cast_exception& e) {
        EXPECT_STREQ(e.what(), "failed to cast value");
    }

    // Capturing has to start before the call, because cast_or writes the error to stderr while it
    // falls back to the default.
    testing::internal::CaptureStderr();
    EXPECT_EQ(stdext::cast_or<Rect>(std::string("1 2"), Rect()), Rect());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CAST ERROR: failed to cast value\n");
    EXPECT_FALSE(Rect().isValid());
}

// The colour reader raises its own errors for malformed numbers; through the casts they are one more text
// that does not convert.
TEST(Cast, ColoursThatTheReaderRefusesFailWithoutRaising)
{
    // The value 99999999999 is made of digits only but is too large for an int; the other texts
    // contain characters that do not belong in their numbers.
    for (const std::string text : {"#FA-", "#ggg", "rgb(a,0,0)", "rgb(99999999999,0,0)", "hsl(x,1,1)"}) {
        Color color = Color::darkBlue;
        EXPECT_FALSE(stdext::cast_by_stream(text, color)) << text;
        EXPECT_EQ(color, Color::darkBlue) << text;
    }
}

TEST(Cast, TypedSplitConvertsEveryPiece)
{
    // Both the comma and the space separate. Empty pieces must go before the conversion, since the
    // int cast would turn each one into 0.
    EXPECT_EQ(stdext::split<int>("1, -2,,30", ", "), (std::vector<int>{1, -2, 30}));
    EXPECT_EQ(stdext::split<unsigned>("", ","), std::vector<unsigned>{});
    EXPECT_EQ(stdext::split<std::string>(" a  b ", " "), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stdext::split<bool>("true;false", ";"), (std::vector<bool>{true, false}));
    // A piece that does not convert ends the split with the throwing cast's error.
    EXPECT_THROW(stdext::split<int>("1,x,3", ","), stdext::cast_exception);
    EXPECT_THROW(stdext::split<bool>("true,yes", ","), stdext::cast_exception);
}

} // namespace
