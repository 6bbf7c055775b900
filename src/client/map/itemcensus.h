#pragma once

#include "client/game-objects/position.h"
#include "framework/core/timer.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <vector>

// One kind of item a map view counts around its camera: any of these ids within `range` squares (a floor up or
// down counts as three).
struct ItemCensusRecord
{
    std::vector<uint16_t> itemIds;
    uint32_t range{0};
};

// The records every map view counts; a change of the list goes through `edit`, so that each view reindexes.
class ItemCensusList
{
public:
    const std::vector<ItemCensusRecord>& records() const { return m_records; }
    std::vector<ItemCensusRecord>& edit()
    {
        ++m_version;
        return m_records;
    }
    uint64_t version() const { return m_version; }

private:
    std::vector<ItemCensusRecord> m_records;
    uint64_t m_version{0};
};

// The process-wide list; logic thread only.
ItemCensusList& itemCensusList();

// A map view's count, per record, of the items around its camera: within the record's range, and within four
// squares beyond it.
class ItemCensus
{
public:
    // Counts again when 250 ms have passed since the last count.
    void update(const Position& camera);
    const std::vector<uint16_t>& getInRange() const { return m_inRange; }
    const std::vector<uint16_t>& getNearRange() const { return m_nearRange; }

private:
    void reindex(const std::vector<ItemCensusRecord>& records);
    void count(const Position& camera, const std::vector<ItemCensusRecord>& records);

    absl::flat_hash_map<uint16_t, std::vector<uint32_t>> m_recordsOfItem;
    std::vector<uint16_t> m_inRange;
    std::vector<uint16_t> m_nearRange;
    uint32_t m_maxRange{0};
    // The list version the index was built from; none at first.
    uint64_t m_indexedVersion{~uint64_t{0}};
    Timer m_timer;
    bool m_counted{false};
};
