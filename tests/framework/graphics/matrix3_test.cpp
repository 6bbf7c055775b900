#include "framework/graphics/matrix3.h"

#include <gtest/gtest.h>

namespace {

TEST(Matrix3, ComparesByAHashOfItsValues)
{
    const Matrix3 a({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const Matrix3 b({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a, b);

    EXPECT_NE(a, Matrix3({1, 2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_NE(a, Matrix3({2, 1, 3, 4, 5, 6, 7, 8, 9})) << "the position of a value counts";
    EXPECT_NE(Matrix3(), Matrix3({0, 0, 0, 0, 0, 0, 0, 0, 0}));

    const Matrix3 copy = a;
    EXPECT_EQ(copy.hash(), a.hash()) << "a copy carries the hash";
}

TEST(Matrix3, NegativeZeroHashesAsPositiveZero)
{
    const Matrix3 positive({1, 0, 0, 0, 1, 0, 0, 0, 1});
    const Matrix3 negative({1, -0.0f, 0, -0.0f, 1, 0, 0, -0.0f, 1});
    EXPECT_EQ(positive.hash(), negative.hash());
    EXPECT_EQ(negative, kIdentityMatrix);
}

TEST(Matrix3, IdentityIsColumnMajorWithOnesOnTheDiagonal)
{
    const Matrix3::Values expected{1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(kIdentityMatrix.values(), expected);
    EXPECT_EQ(Matrix3(), kIdentityMatrix);
}

} // namespace
