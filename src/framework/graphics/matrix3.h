#pragma once

#include "framework/stdext/hash.h"

#include <array>
#include <cstdint>

// A 3x3 float matrix stored column by column, the layout OpenGL takes untransposed. Its 64-bit hash is
// computed whenever its values are set, and matrices compare by that hash, so the painter's state checks
// never compare floats.
class Matrix3
{
public:
    using Values = std::array<float, 9>;

    // The identity; inline, as every frame packet starts with one.
    Matrix3() : m_values{1, 0, 0, 0, 1, 0, 0, 0, 1} { updateHash(); }
    // The nine values in storage order: the first column, then the second, then the third.
    explicit Matrix3(const Values& columns);

    const float* data() const { return m_values.data(); }
    const Values& values() const { return m_values; }
    uint64_t hash() const { return m_hash; }

    // The product of the two value arrays read row by row. In the column layout OpenGL reads, `other` thus
    // transforms the vertices after this matrix has.
    Matrix3 operator*(const Matrix3& other) const;

    bool operator==(const Matrix3& other) const { return m_hash == other.m_hash; }
    bool operator!=(const Matrix3& other) const { return m_hash != other.m_hash; }

private:
    void updateHash()
    {
        uint64_t seed = 0;
        for (float value : m_values)
            stdext::hashCombine(seed, stdext::fnv1a(value));
        m_hash = seed;
    }

    Values m_values;
    uint64_t m_hash = 0;
};

inline const Matrix3 kIdentityMatrix;
