#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace stdext {

// The 64-bit FNV-1a hash of a value's bytes, low byte first; a floating -0.0 hashes as +0.0.
template <typename T>
requires std::is_trivially_copyable_v<T>
inline uint64_t fnv1a(T value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (value == T(0)) value = T(0);
    }
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Folds an already hashed value into a seed.
inline void hashCombine(uint64_t& seed, uint64_t value)
{
    seed ^= value + 0x9e3779b9 + (seed << 6) + (seed >> 2);
}

// Mixes a value into a seed through its fnv1a hash.
template <typename T> inline void hash_combine(uint64_t& seed, T value)
{
    hashCombine(seed, fnv1a(value));
}

// fnv1a of the last value given, computed again only when the value changes: for fields that mostly repeat
// from one record to the next.
template <typename T> class RepeatedHash
{
public:
    uint64_t operator()(T value)
    {
        if (value != m_value) {
            m_value = value;
            m_hash = fnv1a(value);
        }
        return m_hash;
    }

private:
    T m_value{};
    uint64_t m_hash = fnv1a(T{});
};

} // namespace stdext
