/*
 * Tests a 3x3 matrix whose equality goes by a hash of its nine values, together with its identity
 * and its product. Values are listed column by column, so the last three hold the translation.
 */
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
    // A default matrix is the identity, not zeros.
    EXPECT_NE(Matrix3(), Matrix3({0, 0, 0, 0, 0, 0, 0, 0, 0}));

    const Matrix3 copy = a;
    EXPECT_EQ(copy.hash(), a.hash()) << "a copy carries the hash";
}

TEST(Matrix3, NegativeZeroHashesAsPositiveZero)
{
    const Matrix3 positive({1, 0, 0, 0, 1, 0, 0, 0, 1});
    // -0.0f equals 0.0f but has another bit pattern, so a hash of the raw bits would tell these
    // two apart.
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

TEST(Matrix3, TheProductAppliesTheRightMatrixAfterTheLeftOne)
{
    const Matrix3 scale({2, 0, 0, 0, 2, 0, 0, 0, 1});
    const Matrix3 translate({1, 0, 0, 0, 1, 0, 5, 7, 1});
    // Scaled first, then moved: (1, 1) goes to (7, 9).
    EXPECT_EQ((scale * translate).values(), (Matrix3::Values{2, 0, 0, 0, 2, 0, 5, 7, 1}));
    // Moved first, then scaled: (1, 1) goes to (12, 16).
    EXPECT_EQ((translate * scale).values(), (Matrix3::Values{2, 0, 0, 0, 2, 0, 10, 14, 1}));
    EXPECT_EQ((scale * translate).hash(), Matrix3({2, 0, 0, 0, 2, 0, 5, 7, 1}).hash()) << "the hash follows";
    EXPECT_EQ(translate * kIdentityMatrix, translate);
}

} // namespace
