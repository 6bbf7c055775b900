#pragma once

#include "client/game-objects/localplayer.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "client/things/thingtypemanager.h"
#include "support/sendspy.h"
#include "support/thingtypepeer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Item types of the tests: 1 to 199, of which kTieredItem has upgrade tiers.
constexpr uint16_t kItemTypes = 200;
constexpr uint16_t kTieredItem = 150;

// g_game in a session with a connected protocol that keeps what it is given, a local player of id 1 and, in
// Lua, two creatures on the map (`c1` of id 0x10000001 at 100, 200, 7, `c2` of id 0x10000002 beside it), an item `it`
// (id 100) and `tiered` (id 150) that lie in container 3, slot 2, and handlers that note each game event in the trail.
class GameActions : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_map.init();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kItemTypes, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kTieredItem) peer.classification(2);
        });
        m_session.emplace();
        m_localPlayer = std::make_shared<LocalPlayer>();
        m_localPlayer->setId(1);
        gameState().clientVersion(1098).protocolVersion(1098).online(true).session(spy(), m_localPlayer);
        run(R"(
            trail = {}
            local function word(value)
                if type(value) == 'userdata' then return string.format('#%x', value:getId()) end
                if type(value) == 'table' then
                    if value.x then return value.x .. ',' .. value.y .. ',' .. value.z end
                    return '[' .. #value .. ']'
                end
                return tostring(value)
            end
            for _, name in ipairs({'onWalk', 'onForceWalk', 'onAutoWalk', 'onAttackingCreatureChange',
                                   'onFollowingCreatureChange', 'onCancelAttackAndFollow', 'onFightModeChange',
                                   'onChaseModeChange', 'onSafeFightChange', 'onPVPModeChange', 'onUse',
                                   'onUseWith'}) do
                g_game[name] = function(...)
                    local words = {name}
                    for i = 1, select('#', ...) do table.insert(words, word((select(i, ...)))) end
                    table.insert(trail, table.concat(words, ':'))
                end
            end
            c1 = Creature.create() c1:setId(0x10000001)
            c2 = Creature.create() c2:setId(0x10000002)
            g_map.addThing(c1, {x = 100, y = 200, z = 7}, -1)
            g_map.addThing(c2, {x = 101, y = 200, z = 7}, -1)
            it = Item.create(100) it:setPosition({x = 0xFFFF, y = 0x43, z = 2})
            tiered = Item.create(150) tiered:setPosition({x = 0xFFFF, y = 0x43, z = 2}) tiered:setTier(4)
        )");
    }
    void TearDown() override
    {
        run("c1, c2, it, tiered = nil, nil, nil, nil");
        GameScriptTest::TearDown();
        m_localPlayer.reset();
        m_session.reset();
        g_map.clean();
        g_things.terminate();
    }

    const std::shared_ptr<SendSpyProtocol>& spy() { return m_session->protocol; }
    // The session goes on in that protocol version, as if it had logged in with it.
    void speak(uint16_t protocolVersion) { gameState().online(false).protocolVersion(protocolVersion).online(true); }
    // What g_game sent since the last look, as spaced hex.
    std::string sent() { return hexOf(spy()->take()); }
    // The trail since the last look.
    std::string events()
    {
        const std::string out = trail();
        clearTrail();
        return out;
    }

    std::shared_ptr<LocalPlayer> m_localPlayer;

private:
    std::optional<SendSpySession> m_session;
};
