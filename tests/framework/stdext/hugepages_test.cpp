#include "framework/stdext/hugepages.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Sizes below, at and past a huge page and off any page boundary: every byte asked for is there to be
// written and read back, and the start lies on a huge page.
TEST(HugePaged, MappingsAreAlignedAndWhole)
{
    constexpr size_t kHuge = stdext::kHugePageBytes;
    for (const size_t bytes : {size_t{1}, size_t{4096}, size_t{5000}, kHuge, kHuge + 1, 3 * kHuge + 123}) {
        auto* memory = static_cast<unsigned char*>(stdext::mapHugePaged(bytes));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % kHuge, 0u) << bytes;
        std::memset(memory, 0xA5, bytes);
        EXPECT_EQ(memory[0], 0xA5) << bytes;
        EXPECT_EQ(memory[bytes / 2], 0xA5) << bytes;
        EXPECT_EQ(memory[bytes - 1], 0xA5) << bytes;
        stdext::unmapHugePaged(memory, bytes);
    }
}

} // namespace
