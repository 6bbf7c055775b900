#include "framework/stdext/hash.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

TEST(HashCombine, MixesTheValuesFnv1aHashIntoTheSeed)
{
    // FNV-1a of the four bytes of 1, written out by hand.
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const uint8_t byte : {1, 0, 0, 0}) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    uint64_t seed = 7;
    stdext::hash_combine(seed, int32_t{1});
    EXPECT_EQ(seed, 7 ^ (hash + 0x9e3779b9 + (7u << 6) + (7u >> 2)));
    // Order matters: two values mixed the other way round give another seed.
    uint64_t ab = 0, ba = 0;
    stdext::hash_combine(ab, 1);
    stdext::hash_combine(ab, 2);
    stdext::hash_combine(ba, 2);
    stdext::hash_combine(ba, 1);
    EXPECT_NE(ab, ba);
}

} // namespace
