/*
 * Multiplies matrices over their value arrays; building the result through the constructor gives
 * it the hash that comparisons rely on.
 */
#include "framework/graphics/matrix3.h"

Matrix3::Matrix3(const Values& columns) : m_values(columns)
{
    updateHash();
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    // Zeroed first, because the loops add to it.
    Values product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row * 3 + column] += m_values[row * 3 + k] * other.m_values[k * 3 + column];
    return Matrix3(product);
}
