#pragma once

#include "client/game-objects/client.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/effect.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/player.h"
#include "client/game-objects/statictext.h"
#include "client/game/game.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/thingtype.h"
#include "framework/app/graphicalapplication.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/gamestatescope.h"
#include "support/glfixture.h"
#include "support/manualclock.h"
#include "support/thingtypepeer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One call that a test thing received from the tile: which thing, "draw" or "light", where, and the draw
// order of the calling thread's pool at that moment.
struct DrawCall
{
    std::string thing;
    std::string call;
    Point dest;
    DrawOrder order{DrawOrder::FIRST};

    bool operator==(const DrawCall&) const = default;
};
using DrawLog = std::vector<DrawCall>;

inline std::ostream& operator<<(std::ostream& out, const DrawCall& call)
{
    return out << call.thing << ' ' << call.call << " (" << call.dest.x << ", " << call.dest.y << ") order "
               << static_cast<int>(call.order);
}

// The names of the calls, in order, for tests that only look at the sequence.
inline std::vector<std::string> namesOf(const DrawLog& log)
{
    std::vector<std::string> names;
    for (const DrawCall& call : log)
        names.push_back(call.thing + (call.call == "light" ? ":light" : ""));
    return names;
}

// What a test type carries besides its property bits.
struct TypeShape
{
    Size size{1, 1};
    uint8_t elevation{0};
    uint8_t lightIntensity{0};
    bool displaced{false};
    // A ground of that speed.
    uint16_t groundSpeed{0};
    uint8_t minimapColor{0};
};

// A loaded type of one frame with those property bits and that shape.
inline ThingTypePtr makeType(ThingCategory category, uint64_t flags, TypeShape shape = {})
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer(*type).loaded(1, category).layout(shape.size, 1, 1, 1, 1, 1).flags(flags);
    marlwick::protobuf::appearances::AppearanceFlags extra;
    if (shape.elevation > 0) extra.mutable_height()->set_elevation(shape.elevation);
    if (shape.lightIntensity > 0) extra.mutable_light()->set_brightness(shape.lightIntensity);
    if (shape.displaced) extra.mutable_shift()->set_x(8);
    if (shape.groundSpeed > 0) extra.mutable_bank()->set_waypoints(shape.groundSpeed);
    if (shape.minimapColor > 0) extra.mutable_automap()->set_color(shape.minimapColor);
    type->applyAppearanceFlags(extra);
    return type;
}

// A thing of the kind `Kind` with a type of the test's, that writes down what the tile asks it to draw and
// counts its appearances.
template <class Kind> class Recorded : public Kind
{
public:
    Recorded(std::string name, ThingTypePtr type, DrawLog* log = nullptr)
        : m_name(std::move(name)), m_type(std::move(type)), m_log(log)
    {
        // A thing of id 0 is never drawn.
        this->m_id = 1;
    }

    ThingType* getThingType() const override { return m_type.get(); }
    void draw(const Point& dest, uint32_t /*drawFlags*/, LightView* /*lightView*/) override { record("draw", dest); }
    void drawLight(const Point& dest, LightView* /*lightView*/) override { record("light", dest); }
    void onAppear() override { ++appeared; }
    void onDisappear() override { ++disappeared; }

    const std::string& name() const { return m_name; }
    int stackPos() const { return this->m_stackPos; }
    Position placedAt() const { return this->m_position; }
    void setClientId(uint16_t id) { this->m_id = id; }

    // Creature kinds only.
    void setPassable(bool passable) { this->m_passable = passable; }
    void setOutfit(ThingCategory category, uint16_t id)
    {
        this->m_outfit.setCategory(category);
        this->m_outfit.setId(id);
    }
    // A step from `from` to `to` in that direction, begun `elapsed` ms ago and lasting `duration` ms.
    void walk(const Position& from, const Position& to, Mwk::Direction direction, int elapsed = 0,
              uint16_t duration = 400)
    {
        this->m_walking = true;
        this->m_lastStepFromPosition = from;
        this->m_lastStepToPosition = to;
        this->m_direction = direction;
        this->m_position = to;
        this->m_walkTimer.restart(elapsed);
        this->m_stepCache.duration = duration;
    }
    void placeAt(const Position& position) { this->m_position = position; }
    // The local player's kind only.
    void preWalkTo(const Position& position) { this->m_preWalks.push_back(position); }

    int appeared = 0;
    int disappeared = 0;

private:
    void record(const char* call, const Point& dest)
    {
        if (!m_log) return;
        const DrawOrder order = g_drawPool.hasCurrentPool() ? g_drawPool.getDrawOrder() : DrawOrder::FIRST;
        m_log->push_back({m_name, call, dest, order});
    }

    std::string m_name;
    ThingTypePtr m_type;
    DrawLog* m_log;
};

class TestItem final : public Recorded<Item>
{
    using Recorded::Recorded;
};
class TestCreature final : public Recorded<Creature>
{
    using Recorded::Recorded;
};
class TestPlayer final : public Recorded<Player>
{
    using Recorded::Recorded;
};
class TestLocalPlayer final : public Recorded<LocalPlayer>
{
    using Recorded::Recorded;
};
// An effect whose answer to waitFor the test gives.
class TestEffect final : public Recorded<Effect>
{
public:
    using Recorded::Recorded;
    bool waitFor(const EffectPtr& /*previous*/) override
    {
        ++waits;
        return agrees;
    }
    bool agrees = true;
    int waits = 0;
};

inline const Position kTilePos{100, 100, 7};

// The kinds of things a stack holds, as test types.
namespace kinds {
inline ThingTypePtr ground()
{
    return makeType(ThingCategoryItem, bits({ThingFlagAttrGround}));
}
inline ThingTypePtr border()
{
    return makeType(ThingCategoryItem, bits({ThingFlagAttrGroundBorder}));
}
inline ThingTypePtr bottom()
{
    return makeType(ThingCategoryItem, bits({ThingFlagAttrOnBottom}));
}
inline ThingTypePtr top()
{
    return makeType(ThingCategoryItem, bits({ThingFlagAttrOnTop}));
}
inline ThingTypePtr common()
{
    return makeType(ThingCategoryItem, 0);
}
inline ThingTypePtr outfit()
{
    return makeType(ThingCategoryCreature, 0);
}
} // namespace kinds

// A Lua state and a tile on the map at kTilePos; the game's protocol, the frame clock, the local player, the map widget
// and the effect switches of the application put back after each test.
class TileTest : public testing::Test
{
public:
    void SetUp() override
    {
        // The game's version setters and the tile's events call into Lua, which knows the kinds of things.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        registerTestKinds();
        m_game.emplace();
        m_clock.emplace();
        g_app.optimize(false);
        g_app.forceEffectOptimization(false);
        g_map.init();
        tile = g_map.createTile(kTilePos);
    }
    void TearDown() override
    {
        tile.reset();
        g_map.clean();
        g_game.setLocalPlayer(nullptr);
        g_game.enableTileThingLuaCallback(false);
        g_client.setMapWidget(nullptr);
        g_app.optimize(true);
        g_app.forceEffectOptimization(true);
        g_app.setDrawEffectOnTop(false);
        m_game.reset();
        log.clear();
        g_lua.collectGarbage();
        g_lua.terminate();
    }

    GameStateScope& game() { return *m_game; }
    ManualClock& clock() { return *m_clock; }

    static void registerTestKinds()
    {
        g_lua.registerClass<TestItem, Item>();
        g_lua.registerClass<TestEffect, Effect>();
        g_lua.registerClass<TestCreature, Creature>();
        g_lua.registerClass<TestPlayer, Player>();
        g_lua.registerClass<TestLocalPlayer, LocalPlayer>();
    }

    template <class T = TestItem> std::shared_ptr<T> add(const std::string& name, ThingTypePtr type, int stackPos = -1)
    {
        auto thing = std::make_shared<T>(name, std::move(type), &log);
        tile->addThing(thing, stackPos);
        return thing;
    }
    // The names of the stack's things, bottom first.
    std::vector<std::string> stack() const
    {
        std::vector<std::string> names;
        for (const ThingPtr& thing : tile->getThings())
            names.push_back(nameOf(thing));
        return names;
    }
    static std::string nameOf(const ThingPtr& thing)
    {
        if (!thing) return "none";
        if (auto item = std::dynamic_pointer_cast<Recorded<Item>>(thing)) return item->name();
        if (auto creature = std::dynamic_pointer_cast<Recorded<Creature>>(thing)) return creature->name();
        if (auto player = std::dynamic_pointer_cast<Recorded<Player>>(thing)) return player->name();
        if (auto local = std::dynamic_pointer_cast<Recorded<LocalPlayer>>(thing)) return local->name();
        if (auto effect = std::dynamic_pointer_cast<Recorded<Effect>>(thing)) return effect->name();
        return "?";
    }

    TilePtr tile;
    DrawLog log;

private:
    std::optional<GameStateScope> m_game;
    std::optional<ManualClock> m_clock;
};

// A tile test that draws: the graphics of the test window and the draw pools, the tile's draws recorded into
// the map pool as the logic loop records it.
class TileDrawTest : public TileTest
{
public:
    void SetUp() override
    {
        TileTest::SetUp();
        startTestGraphics();
        g_drawPool.init();
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        stopTestGraphics();
        TileTest::TearDown();
    }

    // Runs the drawing as one recording of the map pool; the log holds only what it drew.
    void record(const std::function<void()>& draw)
    {
        log.clear();
        g_drawPool.preDraw(DrawPoolType::MAP, draw);
        g_drawPool.get(DrawPoolType::MAP)->takeNewFrame();
    }
    std::vector<std::string> drawn(const Point& dest = Point(64, 64), uint32_t drawFlags = DrawThings)
    {
        record([&] { tile->draw(dest, drawFlags); });
        return namesOf(log);
    }
};
