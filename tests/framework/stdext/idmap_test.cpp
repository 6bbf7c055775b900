/*
 * Drives stdext::IdMap and std::unordered_map through the same random steps and compares removals,
 * size and lookup after each one, then drains the map. A second test covers ids that are absent.
 */
#include "framework/stdext/idmap.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <unordered_map>

namespace {

// Random insertions, overwrites and removals against a standard map: ids from a small range collide and
// wrap around the table, so removals must keep every later entry of a run reachable.
TEST(IdMap, AgreesWithAStandardMapThroughChurn)
{
    // With 40 ids most steps hit an id used before, which exercises overwriting and removal; 3000
    // ids let the map grow much larger.
    for (const uint32_t idRange : {40u, 3000u}) {
        stdext::IdMap<int> map;
        std::unordered_map<uint32_t, int> expected;
        std::mt19937 random(idRange);
        for (int step = 0; step < 20'000; ++step) {
            // Ids start at 1, so 0 is not exercised here.
            const uint32_t id = 1 + random() % idRange;
            if (random() % 2 == 0) {
                map[id] = step;
                expected[id] = step;
            } else {
                const auto wanted = expected.find(id);
                const std::optional<int> taken = map.take(id);
                ASSERT_EQ(taken.has_value(), wanted != expected.end()) << "id " << id << " at step " << step;
                if (taken) {
                    EXPECT_EQ(*taken, wanted->second);
                    expected.erase(wanted);
                }
            }
            ASSERT_EQ(map.size(), expected.size()) << "at step " << step;
            const int* const found = map.find(id);
            const auto wanted = expected.find(id);
            ASSERT_EQ(found != nullptr, wanted != expected.end()) << "id " << id << " at step " << step;
            if (found) {
                EXPECT_EQ(*found, wanted->second);
            }
        }
        // Draining by take shows that every remaining entry is still reachable while others
        // disappear around it.
        for (const auto& [id, value] : expected)
            EXPECT_EQ(map.take(id), value) << id;
        EXPECT_TRUE(map.empty());
    }
}

TEST(IdMap, TakingFromAnEmptyMapOrAnAbsentIdGivesNothing)
{
    stdext::IdMap<int> map;
    EXPECT_EQ(map.take(65535), std::nullopt);
    map[65535] = 1;
    // 65536 was not inserted, so its present neighbour 65535 must not be returned in its place.
    EXPECT_EQ(map.take(65536), std::nullopt);
    EXPECT_EQ(map.take(65535), 1);
    EXPECT_EQ(map.take(65535), std::nullopt);
}

} // namespace
