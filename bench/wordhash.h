#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// FNV-1a over 64-bit words of two floats each, as the frame program's signature hashes vertices; the anchors'
// share of that work.
inline uint64_t fnvOfWords(const float* floats, size_t count)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t index = 0; index + 1 < count; index += 2) {
        uint64_t word = 0;
        std::memcpy(&word, floats + index, sizeof(word));
        hash ^= word;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
