#pragma once

#include "client/game-objects/item.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/gamestatescope.h"
#include "support/manualclock.h"
#include "support/thingtypepeer.h"

#include <cstdint>
#include <memory>
#include <optional>

// The item types of the item tests, by client id.
namespace itemtypes {
constexpr uint16_t kStack = 10;        // stackable, 4 × 2 patterns
constexpr uint16_t kStackSquare = 11;  // stackable, 2 × 2 patterns
constexpr uint16_t kFluid = 12;        // fluid container, 4 × 2 patterns
constexpr uint16_t kFlatSplash = 13;   // splash whose file declared no patterns
constexpr uint16_t kHanger = 14;       // hangable, 3 patterns in x
constexpr uint16_t kTwoHanger = 15;    // hangable, 2 patterns in x
constexpr uint16_t kNarrowHanger = 16; // hangable, 1 pattern in x
constexpr uint16_t kSouthWall = 17;    // on the bottom, hooks south
constexpr uint16_t kEastWall = 18;     // on the bottom, hooks east
constexpr uint16_t kPlain = 19;        // 2 × 3 × 2 patterns
constexpr uint16_t kAnimated = 20;     // 4 phases on the frame clock
constexpr uint16_t kIdle = 21;         // 3 phases of an idle animator of 100 ms each
constexpr uint16_t kNamed = 22;        // "brass mug", wears out
// The number of item types: the first id that names none.
constexpr uint16_t kCount = 23;

struct TypeRow
{
    uint16_t id;
    uint8_t patternX, patternY, patternZ, phases;
    uint64_t flags;
};
inline const TypeRow kRows[] = {
    {kStack, 4, 2, 1, 1, bits({ThingFlagAttrStackable})},
    {kStackSquare, 2, 2, 1, 1, bits({ThingFlagAttrStackable})},
    {kFluid, 4, 2, 1, 1, bits({ThingFlagAttrFluidContainer})},
    {kFlatSplash, 0, 0, 0, 1, bits({ThingFlagAttrSplash})},
    {kHanger, 3, 1, 1, 1, bits({ThingFlagAttrHangable})},
    {kTwoHanger, 2, 1, 1, 1, bits({ThingFlagAttrHangable})},
    {kNarrowHanger, 1, 1, 1, 1, bits({ThingFlagAttrHangable})},
    {kSouthWall, 1, 1, 1, 1, bits({ThingFlagAttrOnBottom, ThingFlagAttrHookSouth})},
    {kEastWall, 1, 1, 1, 1, bits({ThingFlagAttrOnBottom, ThingFlagAttrHookEast})},
    {kPlain, 2, 3, 2, 1, 0},
    {kAnimated, 1, 1, 1, 4, 0},
    {kIdle, 1, 1, 1, 3, 0},
    {kNamed, 1, 1, 1, 1, bits({ThingFlagAttrWearOut})},
};

inline void shape(ThingTypePeer& peer, uint16_t id)
{
    for (const TypeRow& row : kRows) {
        if (row.id != id) continue;
        peer.layout({1, 1}, 1, row.patternX, row.patternY, row.patternZ, row.phases).flags(row.flags);
        if (id == kIdle) peer.animators(0, 3);
        if (id == kNamed) peer.name("brass mug");
        return;
    }
    peer.layout({1, 1}, 1, 1, 1, 1, 1);
}
} // namespace itemtypes

// An item whose test reads the sprite pattern it chose.
class PatternProbe final : public Item
{
public:
    struct Patterns
    {
        int x, y, z;
        bool operator==(const Patterns&) const = default;
    };
    static std::shared_ptr<PatternProbe> make(uint16_t id)
    {
        auto probe = std::make_shared<PatternProbe>();
        probe->setId(id);
        return probe;
    }
    Patterns patterns() const { return {m_patternX, m_patternY, m_patternZ}; }
};

inline std::ostream& operator<<(std::ostream& out, const PatternProbe::Patterns& patterns)
{
    return out << '(' << patterns.x << ", " << patterns.y << ", " << patterns.z << ')';
}

// The item types above in g_things, a map, a Lua state with the game's script API, the game's protocol and
// a still frame clock, all put back when it goes.
class ItemWorld
{
public:
    ItemWorld()
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        m_game.emplace();
        m_clock.emplace();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, itemtypes::kCount, itemtypes::shape);
        g_map.init();
    }
    ~ItemWorld()
    {
        g_map.clean();
        g_things.terminate();
        m_game.reset();
        g_lua.collectGarbage();
        g_lua.terminate();
    }
    ItemWorld(const ItemWorld&) = delete;
    ItemWorld& operator=(const ItemWorld&) = delete;

    GameStateScope& game() { return *m_game; }
    ManualClock& clock() { return *m_clock; }

private:
    std::optional<GameStateScope> m_game;
    std::optional<ManualClock> m_clock;
};
