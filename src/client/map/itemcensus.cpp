/*
 * Counts the listed kinds of items on the tiles around a camera. An update looks at the clock
 * first, then rebuilds the index from item id to records if the shared list has changed, and then
 * walks the tiles once for all records together.
 */
#include "client/map/itemcensus.h"

#include "client/game-objects/item.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int64_t kCountInterval = 250;
// A floor up or down weighs as much as this many squares.
constexpr int kFloorWeight = 3;
// The margin beyond a record's range that is counted apart.
constexpr uint32_t kNearMargin = 4;

} // namespace

ItemCensusList& itemCensusList()
{
    static ItemCensusList list;
    return list;
}

void ItemCensus::update(const Position& camera)
{
    if (m_counted && m_timer.ticksElapsed() < kCountInterval) return;
    m_counted = true;
    m_timer.restart();

    const ItemCensusList& list = itemCensusList();
    if (list.records().empty()) return;
    // The counts are stored by record index, so a changed list needs a new index before the next
    // count.
    if (list.version() != m_indexedVersion) {
        reindex(list.records());
        m_indexedVersion = list.version();
    }
    // Cleared even when the camera has no valid position, which then reads as zero everywhere.
    m_inRange.assign(list.records().size(), 0);
    m_nearRange.assign(list.records().size(), 0);
    if (camera.isValid()) count(camera, list.records());
}

void ItemCensus::reindex(const std::vector<ItemCensusRecord>& records)
{
    m_recordsOfItem.clear();
    uint32_t largest = 0;
    for (uint32_t index = 0; index < records.size(); ++index) {
        // An id listed twice in one record is entered twice, and each such item then counts
        // double.
        for (const uint16_t id : records[index].itemIds)
            m_recordsOfItem[id].push_back(index);
        largest = std::max(largest, records[index].range);
    }
    // Added in 64 bits, so that a huge range cannot wrap to a small one before the cap.
    m_maxRange = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{largest} + kNearMargin, 0xFFFF));
}

void ItemCensus::count(const Position& camera, const std::vector<ItemCensusRecord>& records)
{
    const int reach = static_cast<int>(m_maxRange);
    const int maxZ = g_gameConfig.getMapMaxZ();
    for (int k = -reach / kFloorWeight; k <= reach / kFloorWeight; ++k) {
        const int z = camera.z + k;
        if (z < 0 || z > maxZ) continue;
        const int floorCost = kFloorWeight * std::abs(k);
        // With a reach of 10, two floors away cost 6 and leave a radius of 4.
        const int radius = reach - floorCost;
        for (int dx = -radius; dx <= radius; ++dx) {
            for (int dy = -radius; dy <= radius; ++dy) {
                const TilePtr& tile = g_map.getTile(camera.translated(dx, dy, k));
                if (!tile) continue;
                const auto distance = static_cast<uint64_t>(floorCost + std::max(std::abs(dx), std::abs(dy)));
                for (const ItemPtr& item : tile->getItems()) {
                    const uint32_t id = item->getId();
                    // Records hold 16-bit ids; without this check the cast below could turn a
                    // larger id into a listed one.
                    if (id > 0xFFFF) continue;
                    const auto it = m_recordsOfItem.find(static_cast<uint16_t>(id));
                    if (it == m_recordsOfItem.end()) continue;
                    for (const uint32_t index : it->second) {
                        const uint64_t range = records[index].range;
                        if (distance > range + kNearMargin) continue;
                        // An item enters one count, not both: for range 5, distances 0 to 5 are in
                        // range and 6 to 9 near.
                        ++(distance <= range ? m_inRange : m_nearRange)[index];
                    }
                }
            }
        }
    }
}
