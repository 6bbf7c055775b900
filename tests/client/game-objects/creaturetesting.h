#pragma once

#include "client/game-objects/creature.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/monster.h"
#include "client/game-objects/player.h"
#include "client/game/game.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "support/dispatcherpump.h"
#include "support/gamestatescope.h"
#include "support/luacallrecorder.h"
#include "support/manualclock.h"
#include "support/scriptfixture.h"
#include "support/thingtypepeer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where the tests' creatures stand first.
inline const Position kStart{100, 100, 7};

// Creature looks of the registry the creature tests load.
namespace looks {
// Three animation phases, no pattern on Z.
constexpr uint16_t kWalker = 1;
// Nine phases; two patterns on Z, as a mount has.
constexpr uint16_t kMount = 2;
// An item look far up the list, and the invisible effect look.
constexpr uint16_t kItem = 3031;
constexpr uint16_t kInvisible = 13;

inline Outfit creature(uint16_t id)
{
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(id);
    return outfit;
}
} // namespace looks

// The client's script API and the map, with a thing-type registry of a few creature, item and effect looks,
// the frame clock held by the test and the dispatcher run only when the test pumps it. The game's versions,
// features, server beat and targets are put back after each test.
class CreatureTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Client::registerLuaFunctions();
        m_gameState.emplace();
        m_clock.emplace();
        m_pump.emplace();
        m_recorder.emplace();
        g_map.init();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 3, [](ThingTypePeer& peer, uint16_t id) {
            if (id == looks::kWalker) peer.layout({1, 1}, 1, 4, 1, 1, 3);
            if (id == looks::kMount) peer.layout({1, 1}, 1, 4, 1, 2, 9);
        });
        ThingTypeManagerPeer::fill(ThingCategoryItem, looks::kItem + 1);
        ThingTypeManagerPeer::fill(ThingCategoryEffect, looks::kInvisible + 1);
    }
    void TearDown() override
    {
        // The targets without telling the scripts, which are going.
        m_recorder.reset();
        g_game.setAttackingCreature(nullptr);
        g_game.setFollowingCreature(nullptr);
        g_game.setLocalPlayer(nullptr);
        m_pump.reset();
        g_map.clean();
        g_things.terminate();
        m_gameState.reset();
        ScriptTest::TearDown();
    }

    GameStateScope& game() { return *m_gameState; }
    ManualClock& clock() { return *m_clock; }
    void pump() { m_pump->pump(); }
    // Moves the clock on in steps of `step` ms, pumping after each, `millis` in all.
    void runFor(int64_t millis, int64_t step = 1)
    {
        for (int64_t done = 0; done < millis; done += step) {
            clock().advance(std::min(step, millis - done));
            pump();
        }
    }
    LuaCallRecorder& recorder() { return *m_recorder; }
    // The creature's fields of those names record their calls.
    void record(Creature& creature, const std::vector<std::string>& fields)
    {
        for (const std::string& field : fields)
            recorder().recordField(creature, field);
    }
    std::vector<std::string> calls() { return recorder().takeCalls(); }

    template <typename T> static void setGlobal(const char* name, const T& value)
    {
        luavalue_push(value);
        g_lua.setGlobal(name);
    }

    // A creature standing on a ground tile of that ground speed, as the map puts one there.
    template <class T = Creature> std::shared_ptr<T> placed(const Position& position, uint16_t groundSpeed = 150)
    {
        ground(position, groundSpeed);
        auto creature = std::make_shared<T>();
        creature->setOutfit(looks::creature(looks::kWalker), false);
        g_map.addThing(creature, position, -1);
        pump();
        return creature;
    }
    // A tile at the position with a ground of that speed, raising what stands on it by `elevation` pixels.
    void ground(const Position& position, uint16_t groundSpeed, uint8_t elevation = 0)
    {
        auto type = std::make_shared<ThingType>();
        const uint64_t flags = thingFlagMask(ThingFlagAttrGround) | (elevation ? thingFlagMask(ThingFlagAttrElevation) : 0);
        ThingTypePeer(*type).loaded(100, ThingCategoryItem).flags(flags).groundSpeed(groundSpeed).elevation(elevation);
        m_groundTypes.push_back(type);
        g_map.getOrCreateTile(position)->addThing(std::make_shared<GroundItem>(type), 0);
    }

private:
    // An item that stands for a ground of the test's type.
    class GroundItem final : public Item
    {
    public:
        explicit GroundItem(ThingTypePtr type) : m_type(std::move(type)) { m_id = 100; }
        ThingType* getThingType() const override { return m_type.get(); }

    private:
        ThingTypePtr m_type;
    };

    std::optional<GameStateScope> m_gameState;
    std::optional<ManualClock> m_clock;
    std::optional<DispatcherPump> m_pump;
    std::optional<LuaCallRecorder> m_recorder;
    std::vector<ThingTypePtr> m_groundTypes;
};
