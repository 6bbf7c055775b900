/*
 * Checks interfaceSizeFor against a table of window sizes and display densities, with no window
 * opened.
 */
#include "framework/app/graphicalapplication.h"

#include <gtest/gtest.h>

namespace {

TEST(InterfaceSize, TheWindowDividedByTheDensityInSinglePrecisionTruncated)
{
    struct Case
    {
        Size window;
        float density;
        Size interface;
    };
    // 700 / 1.5 is 466.67 and must give 466, so rounding to nearest would fail the first row.
    const Case cases[] = {
        {{1001, 700}, 1.5f, {667, 466}},
        {{800, 600}, 1.0f, {800, 600}},
        {{801, 601}, 2.0f, {400, 300}},
        {{1000, 750}, 1.25f, {800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interfaceSizeFor(c.window, c.density), c.interface) << c.window.width() << "x" << c.window.height();
}

} // namespace
