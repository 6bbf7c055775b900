#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/stdext/cast.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(Cast, TextToInt)
{
    struct Case { std::string text; bool ok; int value; };
    for (const auto& [text, ok, value] : std::vector<Case>{
             {"-12", true, -12},   {"0", true, 0},          {"", true, 0},          {"-", true, 0},
             {"007", true, 7},     {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
             {"2147483648", false, 0}, {"99999999999999999999", false, 0},
             {"1-2", false, 0},    {"12-", false, 0},       {"--1", false, 0},      {"+1", false, 0},
             {" 1", false, 0},     {"1.5", false, 0},       {"abc", false, 0}}) {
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
    for (const char* text : {"True", "1", "", "yes", "true "}) {
        out = false;
        EXPECT_FALSE(stdext::cast(text, out)) << text;
        EXPECT_FALSE(out);
    }
}

TEST(Cast, TextToDouble)
{
    struct Case { std::string text; bool ok; double value; };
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
    EXPECT_FALSE(stdext::cast("", number));

    Size size;
    EXPECT_TRUE(stdext::cast("3 4", size));
    EXPECT_EQ(size, Size(3, 4));
    EXPECT_FALSE(stdext::cast("3 4 ", size));
    EXPECT_FALSE(stdext::cast("3", size));

    Rect rect;
    EXPECT_TRUE(stdext::cast("10 20 5 6", rect));
    EXPECT_EQ(rect.x2, 14);
    EXPECT_EQ(rect.y2, 25);

    PointF point;
    EXPECT_TRUE(stdext::cast(" 1.5 2", point));
    EXPECT_EQ(point, PointF(1.5f, 2.0f));
}

TEST(Cast, NumbersAndPointsToText)
{
    EXPECT_EQ(stdext::cast_or_throw<std::string>(uint16_t{65535}), "65535");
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
        FAIL() << "expected an exception";
    } catch (const stdext::cast_exception& e) {
        EXPECT_STREQ(e.what(), "failed to cast value");
    }

    testing::internal::CaptureStderr();
    EXPECT_EQ(stdext::cast_or<Rect>(std::string("1 2"), Rect()), Rect());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CAST ERROR: failed to cast value\n");
    EXPECT_FALSE(Rect().isValid());
}

// The colour reader raises its own errors for malformed numbers; through the casts they are one more text
// that does not convert.
TEST(Cast, ColoursThatTheReaderRefusesFailWithoutRaising)
{
    for (const std::string text : {"#FA-", "#ggg", "rgb(a,0,0)", "rgb(99999999999,0,0)", "hsl(x,1,1)"}) {
        Color color = Color::darkBlue;
        EXPECT_FALSE(stdext::cast_by_stream(text, color)) << text;
        EXPECT_EQ(color, Color::darkBlue) << text;
    }
}

TEST(Cast, TypedSplitConvertsEveryPiece)
{
    EXPECT_EQ(stdext::split<int>("1, -2,,30", ", "), (std::vector<int>{1, -2, 30}));
    EXPECT_EQ(stdext::split<unsigned>("", ","), std::vector<unsigned>{});
    EXPECT_EQ(stdext::split<std::string>(" a  b ", " "), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stdext::split<bool>("true;false", ";"), (std::vector<bool>{true, false}));
    // A piece that does not convert ends the split with the throwing cast's error.
    EXPECT_THROW(stdext::split<int>("1,x,3", ","), stdext::cast_exception);
    EXPECT_THROW(stdext::split<bool>("true,yes", ","), stdext::cast_exception);
}

} // namespace
