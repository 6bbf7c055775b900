#pragma once

#include "client/game-objects/item.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/map/visibletilescan.h"
#include "client/things/thingtype.h"
#include "support/thingtypepeer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// An item of a type of the test's own; armed, its type lookup fails on every thread but the one that armed it.
class ScanItem final : public Item
{
public:
    explicit ScanItem(ThingTypePtr type) : m_type(std::move(type))
    {
        // The map takes no item of id 0.
        m_id = 1;
    }

    ThingType* getThingType() const override
    {
        if (m_armed.load() && std::this_thread::get_id() != m_owner)
            throw std::runtime_error("thing type lookup failed");
        return m_type.get();
    }
    void failOffThisThread()
    {
        m_owner = std::this_thread::get_id();
        m_armed = true;
    }
    void disarm() { m_armed = false; }

private:
    ThingTypePtr m_type;
    std::thread::id m_owner;
    std::atomic<bool> m_armed{false};
};

namespace scantypes {
inline ThingTypePtr make(uint64_t flags, Size size = {1, 1})
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer(*type).loaded(1, ThingCategoryItem).layout(size, 1, 1, 1, 1, 1).flags(flags);
    return type;
}
inline const ThingTypePtr& ground()
{
    static const ThingTypePtr type = make(bits({ThingFlagAttrGround}));
    return type;
}
// Two squares a side: the four of them hide what lies a floor below.
inline const ThingTypePtr& topGround()
{
    static const ThingTypePtr type = make(bits({ThingFlagAttrGround}), {2, 2});
    return type;
}
inline const ThingTypePtr& fullGround()
{
    static const ThingTypePtr type = make(bits({ThingFlagAttrGround, ThingFlagAttrFullGround}));
    return type;
}
inline const ThingTypePtr& corpse()
{
    static const ThingTypePtr type = make(bits({ThingFlagAttrLyingCorpse}), {2, 2});
    return type;
}
inline const ThingTypePtr& common()
{
    static const ThingTypePtr type = make(0);
    return type;
}
} // namespace scantypes

inline void placeItem(const Position& position, const ThingTypePtr& type)
{
    g_map.getOrCreateTile(position)->addThing(std::make_shared<ScanItem>(type), -1);
}

// A random map of `side` x `side` squares from `origin` on the floors `origin.z - 2` to `origin.z`: grounds below,
// roofs, full grounds and big corpses above and between, put on the tiles directly (no map events).
inline void generateScanMap(uint32_t seed, const Position& origin, int side)
{
    std::mt19937 random(seed);
    const auto chance = [&random](unsigned perHundred) { return random() % 100 < perHundred; };
    for (int dz = -2; dz <= 0; ++dz) {
        // The camera's floor is nearly full; the floors above hold roofs with holes.
        const unsigned filled = dz == 0 ? 45 : (dz == -1 ? 20 : 6);
        for (int dy = 0; dy < side; ++dy) {
            for (int dx = 0; dx < side; ++dx) {
                if (!chance(filled)) continue;
                const Position position = origin.translated(dx, dy, dz);
                const unsigned kind = random() % 100;
                placeItem(position, kind < 50 ? scantypes::ground()
                                              : (kind < 80 ? scantypes::topGround() : scantypes::fullGround()));
                if (chance(6)) placeItem(position, scantypes::corpse());
                if (chance(20)) placeItem(position, scantypes::common());
            }
        }
    }
}

// What a scan produced, comparable as a whole: the positions of every floor's lists, the floor range and, per
// listed tile, whether it draws its own top things and creatures after the corpse overlaps were marked.
struct ScanResult
{
    std::vector<std::vector<Position>> tiles;
    std::vector<std::vector<Position>> shadeTiles;
    std::vector<bool> drawsTop;
    int floorMin{0};
    int floorMax{0};

    bool operator==(const ScanResult&) const = default;
};

inline ScanResult resultOf(const std::vector<VisibleFloor>& floors, const FloorRange& range)
{
    ScanResult result;
    result.floorMin = range.min;
    result.floorMax = range.max;
    for (const VisibleFloor& floor : floors) {
        auto& tiles = result.tiles.emplace_back();
        for (const TilePtr& tile : floor.tiles) {
            tiles.push_back(tile->getPosition());
            result.drawsTop.push_back(tile->drawsTopAndCreatures());
        }
        auto& shades = result.shadeTiles.emplace_back();
        for (const TilePtr& tile : floor.shadeTiles)
            shades.push_back(tile->getPosition());
    }
    return result;
}

// Where the map view tests put the camera: far enough from the map's corner for views of 131 squares.
inline const Position kViewCamera{200, 200, 7};
