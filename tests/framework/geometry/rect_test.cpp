/*
 * Checks Rect at the edges of int, where sums have to stop instead of overflowing, then the
 * binding of one rectangle inside another and the ratio of a Size. The second corner is inclusive,
 * x2 = x1 + width - 1, so a rectangle at 5 with width 10 ends at 14; the expected values depend on
 * this.
 */
#include "framework/geometry/rect.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Corners and sizes at the ends of the range stop there instead of wrapping to the other end; inside the
// range the arithmetic is the plain one.
TEST(Rect, IntegerArithmeticSaturatesAtTheEndsOfTheRange)
{
    struct Case
    {
        const char* what;
        Rect rect;
        Rect expected;
    };
    // The helpers take the rectangle by value and return the changed copy, so that an operation
    // fits into a table row.
    const auto moved = [](Rect rect, int x, int y) {
        rect.moveTo(x, y);
        return rect;
    };
    const auto translated = [](Rect rect, int dx, int dy) {
        rect.translate(dx, dy);
        return rect;
    };
    const auto expanded = [](Rect rect, int top, int right, int bottom, int left) {
        rect.expand(top, right, bottom, left);
        return rect;
    };
    // Sets the corners directly, so the expected values do not pass through the size arithmetic
    // being tested.
    const auto corners = [](int x1, int y1, int x2, int y2) {
        Rect rect;
        rect.x1 = x1;
        rect.y1 = y1;
        rect.x2 = x2;
        rect.y2 = y2;
        return rect;
    };
    // Each corner stops on its own, so a rectangle can lose size at the end of the range: moved to
    // kMax - 2, the right corner would need nine more and stays at kMax. In the shrinking row 0 -
    // kMin does not fit and becomes kMax, while 9 + kMin fits and is kept.
    const std::vector<Case> cases = {
        {"plain size", Rect(5, 6, 10, 20), corners(5, 6, 14, 25)},
        {"huge size", Rect(5, 6, kMax, kMax), corners(5, 6, kMax, kMax)},
        {"most negative size", Rect(-5, -6, kMin, kMin), corners(-5, -6, kMin, kMin)},
        {"plain move", moved(Rect(0, 0, 10, 10), 3, 4), corners(3, 4, 12, 13)},
        {"move to the far end", moved(Rect(0, 0, 10, 10), kMax - 2, kMin), corners(kMax - 2, kMin, kMax, kMin + 9)},
        {"translate past the end", translated(Rect(kMax - 5, 0, 3, 3), 10, -1), corners(kMax, -1, kMax, 1)},
        {"expand past both ends", expanded(Rect(0, 0, 10, 10), kMax, kMax, kMax, kMax),
         corners(-kMax, -kMax, kMax, kMax)},
        {"shrink past both ends", expanded(Rect(0, 0, 10, 10), kMin, kMin, kMin, kMin),
         corners(kMax, kMax, kMin + 9, kMin + 9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect, c.expected) << c.what << ": " << c.rect;

    // The true width is 2^32, far more than an int holds.
    EXPECT_EQ(corners(kMin, kMin, kMax, kMax).width(), kMax);
    EXPECT_EQ(corners(kMax, 0, kMin, 9).width(), kMin);
    EXPECT_EQ(corners(kMax, 0, kMin, 9).height(), 10);
}

TEST(Rect, BindingMovesARectangleInsideAnotherKeepingItsSize)
{
    const Rect bounds(0, 0, 100, 50);
    struct Case
    {
        const char* what;
        Rect rect;
        Rect expected;
    };
    // In the second row the right edge, 90 + 20 = 110, is 10 past the bounds, so x goes back to
    // 80.
    const std::vector<Case> cases = {
        {"inside stays", Rect(10, 10, 20, 20), Rect(10, 10, 20, 20)},
        {"past the right and bottom", Rect(90, 40, 20, 20), Rect(80, 30, 20, 20)},
        {"before the left and top", Rect(-5, -7, 20, 20), Rect(0, 0, 20, 20)},
        // Larger than the bounds: the left and top edges win.
        {"wider and taller", Rect(30, 10, 150, 80), Rect(0, 0, 150, 80)},
        {"a null rectangle stays", Rect(200, 200, 0, 0), Rect(200, 200, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect rect = c.rect;
        rect.bind(bounds);
        EXPECT_EQ(rect, c.expected);
    }
    // Null bounds have no inside to move to, so the rectangle stays where it is.
    Rect rect(120, 70, 10, 10);
    rect.bind(Rect(5, 5, 0, 0));
    EXPECT_EQ(rect, Rect(120, 70, 10, 10));
}

TEST(Size, RatioIsWidthOverHeight)
{
    // The division is done in floating point; in integers 3 / 6 would be 0.
    EXPECT_FLOAT_EQ(Size(16, 9).ratio(), 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(Size(3, 6).ratio(), 0.5f);
}

} // namespace
