#include "framework/core/logger.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/garbagecollection/processmemory.h"
#include "support/resourcefixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <re2/re2.h>
#include <string>

namespace {

TEST(ProcessMemoryTest, TheNamedFieldsAreSummedInBytes)
{
    struct Case
    {
        const char* text;
        uint64_t bytes;
    };
    constexpr const char* kRollup = "55d0a000-7ffd1000 ---p 00000000 00:00 0    [rollup]\n"
                                    "Rss:              120000 kB\n"
                                    "Private_Clean:      1000 kB\n"
                                    "Private_Dirty:     24000 kB\n"
                                    "Private_Hugetlb:   99999 kB\n";
    for (const Case& row : {Case{kRollup, 25000u * 1024}, Case{"Private_Dirty: 7 kB", 7u * 1024},
                            Case{"Rss: 5 kB\nPrivate_Clean: x kB\n", 0}, Case{"", 0}}) {
        EXPECT_EQ(ProcessMemory::sumOfFieldsInBytes(row.text, {"Private_Clean", "Private_Dirty"}), row.bytes)
            << row.text;
    }
}

TEST(ProcessMemoryTest, TouchedMemoryShowsInThePrivateBytesAndTheBootLine)
{
    constexpr size_t kBlock = 64u << 20;
    std::unique_ptr<char[]> block;
    uint64_t before = 0;
    uint64_t after = 0;
    // Memory the process gives back between the two readings (seen once in a full parallel run) hides part of
    // the block; a fresh block measured again tells that from a count that misses touched pages.
    for (int attempt = 0; attempt < 3 && (attempt == 0 || after < before + kBlock - (4u << 20)); ++attempt) {
        block.reset();
        before = ProcessMemory::privateBytes();
        ASSERT_GT(before, 0u);
        block.reset(new char[kBlock]);
        std::memset(block.get(), 1, kBlock);
        after = ProcessMemory::privateBytes();
    }
    EXPECT_GE(after, before + kBlock - (4u << 20));

    const std::string boot = logOf([] { GarbageCollection::logBootMemory("after a test block"); });
    const std::string report = logOf([] { GarbageCollection::reportMemory(); });
    // The sanitizer's allocator can map more memory while the lines are logged: each line must lie between the
    // reading before it and the one after both.
    const uint64_t afterLines = ProcessMemory::privateBytes();
    for (const auto& [text, pattern] :
         {std::pair{boot, R"(\[boot\] after a test block: private = (\d+) MB \| Images in RAM: \d+ pcs \(~\d+ MB\)\n)"},
          std::pair{report, R"((?s).*\[mem\] private=(\d+) MB \| textures: \d+ pcs .*)"}}) {
        uint64_t reportedMB = 0;
        ASSERT_TRUE(RE2::FullMatch(text, pattern, &reportedMB)) << text;
        EXPECT_GE(reportedMB, (after >> 20) - 8) << text;
        EXPECT_LE(reportedMB, (afterLines >> 20) + 8) << text;
    }
    block[kBlock - 1] = 2; // keeps the block alive past the report
}

} // namespace
