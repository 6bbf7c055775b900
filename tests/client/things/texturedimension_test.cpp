#include "client/things/texturedimension.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct DimensionCase
{
    const char* name;
    int width;
    int height;
    int frames;
    int maxSide;
    Size expected;
};

TEST(BestTextureDimension, IsTheSmallestThenMostSquareGridThatHoldsTheFrames)
{
    const std::vector<DimensionCase> cases = {
        {"a 1x1 item with 4x4x1 patterns", 1, 1, 16, 128, Size(4, 4)},
        {"a 2x2 creature of 2 layers and 4x1x1 patterns: (16, 8) ties (8, 16) without a smaller sum", 2, 2, 20, 128,
         Size(8, 16)},
        {"odd sizes count as the next power of two", 3, 1, 3, 128, Size(4, 4)},
        {"exactly the limit", 1, 1, 32 * 32, 128, Size(32, 32)},
        {"more than the limit grows to the largest texture", 1, 1, 32 * 32 + 1, 128, Size(32, 64)},
        {"a frame wider than the limit", 64, 1, 1, 128, Size(64, 1)},
        {"more than the largest texture holds", 1, 1, 128 * 128 + 1, 128, Size()},
        {"no larger texture to grow into", 1, 1, 32 * 32 + 1, 32, Size()},
    };
    for (const DimensionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getBestTextureDimension(c.width, c.height, c.frames, 32, c.maxSide), c.expected);
    }
}

} // namespace
