#pragma once

#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/net/crypt.h"
#include "servedlines.h"
#include "sessiontesting.h"
#include "support/gameserverprocess.h"
#include "support/pollnetwork.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// g_game logged in through Lua to the tests' own game server in the demo world, whose things the client knows,
// below 1200 with account names and the action sequence (the login block travels unencrypted), and the game
// started. `beforeLogin` runs between the versions and the login, for what must be in place when the first
// messages arrive; `scenario` names the server's scripted flow, if any, in place of the plain world.
class ServedWorldTest : public SessionTest
{
protected:
    static constexpr const char* kServedProfile = "1098:1098:2,32";
    // The demo world's coins: in its bag, on its floor, and offered by its trader.
    static constexpr uint16_t kCoinId = 105;

    void SetUp() override
    {
        SessionTest::SetUp();
        // Creatures of the served world walk, and their steps are events.
        g_dispatcher.init();
        gameState().clientVersion(1098).protocolVersion(1098).features(
            {Mwk::GameAccountNames, Mwk::GameActionSequence});
        loadWorldThings();
        beforeLogin();
        server = std::make_unique<GameServerProcess>(
            GameServerProcess::Options{.profile = kServedProfile, .scenario = scenario(), .compression = {}});
        g_crypt.rsaSetPublicKey(server->rsaModulus(), server->rsaExponent());
        run("g_game.loginWorld('demo', 'demo', 'Demo', '127.0.0.1', " + std::to_string(server->port("game")) +
            ", 'Demo', '', '', '')");
        // A scenario reports its login only at its end.
        if (scenario().empty()) {
            ASSERT_FALSE(awaitServerLine("login ").empty()) << "the server took no login";
        }
        ASSERT_TRUE(pollNetworkUntil([] { return g_game.isOnline(); })) << "the server's login did not start the game";
    }
    void TearDown() override
    {
        g_game.cancelLogin();
        drainNetwork();
        server.reset();
        SessionTest::TearDown();
    }
    virtual void beforeLogin() {}
    virtual std::string scenario() const { return {}; }

    // The world file the server serves.
    static nlohmann::json demoWorld()
    {
        std::ifstream file(std::filesystem::path(MARLWICK_GAMESERVER).parent_path() / "worlds" / "demo.json");
        return nlohmann::json::parse(file);
    }

    std::string awaitServerLine(std::string_view prefix) { return ::awaitServerLine(*server, prefix, serverLines); }
    // True once the handlers of the list recorder (listtrail.h) were called that many times since its last take.
    bool awaitListTrail(int calls)
    {
        return pollNetworkUntil([calls] { return eval("#listTrail") == std::to_string(calls); });
    }

    // The packet log's entries of that direction ("in": from the client) and name, in order.
    std::vector<nlohmann::json> logged(const std::string& direction, const std::string& name) const
    {
        std::vector<nlohmann::json> entries;
        std::istringstream lines(server->packetLog());
        for (std::string line; std::getline(lines, line);) {
            const nlohmann::json entry = nlohmann::json::parse(line);
            if (entry["direction"] == direction && entry["name"] == name) entries.push_back(entry["fields"]);
        }
        return entries;
    }

    std::unique_ptr<GameServerProcess> server;
    std::string serverLines;
};

// The first item of that id on the map's square, or none.
inline ItemPtr itemOfIdAt(const Position& position, uint16_t id)
{
    const TilePtr tile = g_map.getTile(position);
    if (!tile) return nullptr;
    for (const ItemPtr& item : tile->getItems())
        if (item->getId() == id) return item;
    return nullptr;
}
