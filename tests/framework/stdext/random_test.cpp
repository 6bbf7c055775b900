/*
 * Checks that stdext::random_range includes both bounds, accepts them in either order, and repeats
 * its draws after seedRandom is given the same seed.
 */
#include "framework/stdext/random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

TEST(RandomRange, EveryIntegerBetweenTheBoundsInEitherOrder)
{
    struct Case
    {
        int a, b;
        std::set<int> expected;
    };
    const std::vector<Case> cases = {
        {2, 5, {2, 3, 4, 5}},
        {5, 2, {2, 3, 4, 5}},
        {-1, 1, {-1, 0, 1}},
        {7, 7, {7}},
    };
    stdext::seedRandom(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " to " << c.b);
        std::set<int> seen;
        // At most four values are possible, so 400 draws leave practically no chance of missing
        // one, and the seed fixes the outcome.
        for (int i = 0; i < 400; ++i)
            seen.insert(stdext::random_range(c.a, c.b));
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(RandomRange, ASeedRepeatsTheDraws)
{
    const auto draws = [] {
        stdext::seedRandom(42);
        std::vector<int> values;
        for (int i = 0; i < 20; ++i)
            values.push_back(stdext::random_range(0, 1000));
        return values;
    };
    EXPECT_EQ(draws(), draws());
}

} // namespace
