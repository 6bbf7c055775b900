#include "framework/graphics/matrix3.h"

#include <cstring>

namespace {

// FNV-1a over the value's four bytes; -0.0 hashes as +0.0, so the two signs of zero compare equal.
uint64_t hashFloat(float value)
{
    if (value == 0.0f) value = 0.0f;
    unsigned char bytes[sizeof(float)];
    std::memcpy(bytes, &value, sizeof(float));
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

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
        seed ^= hashFloat(value) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    m_hash = seed;
}
