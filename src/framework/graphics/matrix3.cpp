#include "framework/graphics/matrix3.h"

#include "framework/stdext/hash.h"

Matrix3::Matrix3() : m_values{1, 0, 0, 0, 1, 0, 0, 0, 1}
{
    updateHash();
}

Matrix3::Matrix3(const Values& columns) : m_values(columns)
{
    updateHash();
}

void Matrix3::updateHash()
{
    uint64_t seed = 0;
    for (float value : m_values)
        stdext::hashCombine(seed, stdext::fnv1a(value));
    m_hash = seed;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const
{
    Values product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row * 3 + column] += m_values[row * 3 + k] * other.m_values[k * 3 + column];
    return Matrix3(product);
}
