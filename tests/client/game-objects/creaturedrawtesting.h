#pragma once

#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/monster.h"
#include "client/game-objects/npc.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/dispatcherpump.h"
#include "support/drawpooltesting.h"
#include "support/drawrecorder.h"
#include "support/gamestatescope.h"
#include "support/manualclock.h"
#include "support/thingtypepeer.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The looks of the creature drawing tests, by category and id.
namespace creaturelooks {
// Creature category. Two layers (outfit and colour masks), three rows (the base and two addons), two
// mount patterns, three phases; displaced by (8, 8).
constexpr uint16_t kBody = 1;
// One layer and one row.
constexpr uint16_t kPlain = 2;
// A mount of two phases, displaced by (4, 6).
constexpr uint16_t kMount = 3;
// Built looks whose visible frame is 64 and 20 pixels.
constexpr uint16_t kLarge = 4;
constexpr uint16_t kSmall = 5;
// The mount that seats its rider apart.
constexpr uint16_t kOffsetMount = 1931;
// Effect category: the invisible look, five phases.
constexpr uint16_t kInvisible = 13;
// Item category: three phases of an idle animator of 100 ms each.
constexpr uint16_t kIdleItem = 7;
// An attached effect type.
constexpr uint16_t kAura = 8;

inline Outfit look(uint16_t id, uint16_t mount = 0, uint8_t addons = 0)
{
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(id);
    outfit.setMount(mount);
    outfit.setAddons(addons);
    return outfit;
}
inline Outfit otherLook(ThingCategory category, uint16_t auxId)
{
    Outfit outfit;
    outfit.setCategory(category);
    outfit.setAuxId(auxId);
    return outfit;
}
} // namespace creaturelooks

// A drawn rectangle of a pool's recording: its place, colour and whether a texture fills it.
struct PaintedRect
{
    Rect rect;
    Color color;
    bool textured;
};

// The looks above in g_things watched by a draw recorder, over the draw pools of the test window, with the
// game's script API, a map, the game state and a still frame clock, all put back after each test.
class CreatureDrawTest : public DrawPoolTest
{
protected:
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        m_game.emplace();
        m_clock.emplace();
        m_pump.emplace();
        g_things.init();
        g_map.init();
        using namespace creaturelooks;
        ThingTypeManagerPeer::fill(ThingCategoryCreature, kOffsetMount + 1, [](ThingTypePeer& peer, uint16_t id) {
            ThingTypePeer::Looks looks;
            if (id == kBody) {
                looks.displacement = {8, 8};
                peer.layout({1, 1}, 2, 4, 3, 2, 3).looks(looks);
            } else if (id == kMount) {
                looks.displacement = {4, 6};
                peer.layout({1, 1}, 1, 4, 1, 1, 2).looks(looks);
            } else if (id == kLarge || id == kSmall) {
                const int side = id == kLarge ? 64 : 20;
                const Rect frame(0, 0, side, side);
                peer.layout({1, 1}, 1, 1, 1, 1, 1).atlas(0, {makeTexture(Size(64, 64)), 1, {{frame, frame, Point()}}});
            } else {
                peer.layout({1, 1}, 1, 4, 1, 1, 1);
            }
        });
        ThingTypeManagerPeer::fill(ThingCategoryEffect, kInvisible + 1, [](ThingTypePeer& peer, uint16_t id) {
            peer.layout({1, 1}, 1, 1, 1, 1, id == kInvisible ? 5 : 1);
        });
        ThingTypeManagerPeer::fill(ThingCategoryItem, kIdleItem + 1, [](ThingTypePeer& peer, uint16_t id) {
            peer.layout({1, 1}, 1, 1, 1, 1, id == kIdleItem ? 3 : 1);
            if (id == kIdleItem) peer.animators(0, 3);
        });
        for (const uint16_t id : {kBody, kPlain, kMount, kLarge, kSmall, kOffsetMount})
            recorder.watch(g_things.getThingType(id, ThingCategoryCreature));
        for (const uint16_t id : {kInvisible, kAura})
            recorder.watch(g_things.getThingType(id, ThingCategoryEffect));
        recorder.watch(g_things.getThingType(kIdleItem, ThingCategoryItem));
    }
    void TearDown() override
    {
        g_game.setLocalPlayer(nullptr);
        g_map.clean();
        // The map keeps its light through a clean, as from one game to the next.
        g_map.setLight({});
        g_things.terminate();
        m_pump.reset();
        m_clock.reset();
        m_game.reset();
        g_lua.collectGarbage();
        g_lua.terminate();
        DrawPoolTest::TearDown();
    }

    GameStateScope& game() { return *m_game; }
    ManualClock& clock() { return *m_clock; }
    void pump() { m_pump->pump(); }

    template <class T = Monster> static std::shared_ptr<T> make(const Outfit& outfit, const Position& at = {100, 100, 7})
    {
        auto creature = std::make_shared<T>();
        creature->setOutfit(outfit, false);
        creature->setPosition(at);
        return creature;
    }

    // The thing-type draws made while recording the pool; the recording is published even when it repeats
    // the last one.
    std::vector<RecordedDraw> drawn(const std::function<void()>& draw, DrawPoolType type = DrawPoolType::MAP)
    {
        g_drawPool.repaint(type);
        record(type, draw);
        return recorder.takeDraws();
    }

    // The rectangles the pool's recording holds, in drawing order; an outline is its four sides.
    static std::vector<PaintedRect> paintedRects(DrawPoolType type, const std::function<void()>& draw)
    {
        std::vector<PaintedRect> rects;
        g_drawPool.repaint(type);
        for (const DrawObject* object : record(type, draw)) {
            const CoordsBuffer& coords = *object->coords;
            const float* v = coords.getVertexArray().data();
            const bool textured = object->state.texture != nullptr || object->state.textureId != 0;
            for (size_t first = 0; first + 6 <= coords.getVertexCount(); first += 6) {
                float x1 = v[2 * first], y1 = v[2 * first + 1], x2 = x1, y2 = y1;
                for (size_t i = first; i < first + 6; ++i) {
                    x1 = std::min(x1, v[2 * i]);
                    x2 = std::max(x2, v[2 * i]);
                    y1 = std::min(y1, v[2 * i + 1]);
                    y2 = std::max(y2, v[2 * i + 1]);
                }
                Color color = object->state.color;
                if (coords.hasColors()) {
                    const float* c = coords.getColorArray().data() + 4 * first;
                    color = Color(channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3]));
                }
                rects.push_back({Rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                                      static_cast<int>(y2 - y1)),
                                 color, textured});
            }
        }
        return rects;
    }

    DrawRecorder recorder;

private:
    static uint8_t channel(float value) { return static_cast<uint8_t>(std::lround(value * 255.0f)); }

    std::optional<GameStateScope> m_game;
    std::optional<ManualClock> m_clock;
    std::optional<DispatcherPump> m_pump;
};
