// The local player's situation as the tests' own game server sends it: the equipment of the world file at
// login, the refused step into a wall, and the server's fight modes, each read through the script API.
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using ServedStatus = ServedWorldTest;

// Slot:id of every filled slot, with "x" and the count of a stackable item, as `LocalPlayer.getInventoryItem`
// answers.
constexpr const char* kInventoryInLua = R"(
    function inventory()
        local words = {}
        for slot = 0, 15 do
            local item = g_game.getLocalPlayer():getInventoryItem(slot)
            if item then
                local count = item:isStackable() and ('x' .. item:getCount()) or ''
                table.insert(words, slot .. ':' .. item:getId() .. count)
            end
        end
        return table.concat(words, ' ')
    end
)";

TEST_F(ServedStatus, TheInventoryAtLoginIsWhatTheLocalPlayerAnswers)
{
    const nlohmann::json world = demoWorld();
    std::vector<std::string> slots;
    for (const nlohmann::json& placed : world["inventory"]) {
        const nlohmann::json& type = world["things"][placed["thing"].get<std::string>()];
        const std::string count = type.value("stackable", false) ? fmt::format("x{}", placed.value("count", 1)) : "";
        slots.push_back(fmt::format("{}:{}{}", placed["slot"].get<int>(), type["id"].get<int>(), count));
    }
    ASSERT_EQ(slots.size(), 3u) << "the world file lost its inventory";
    const std::string expected = fmt::format("{}", fmt::join(slots, " "));

    run(kInventoryInLua);
    ASSERT_TRUE(pollNetworkUntil([&] { return logged("out", "inventory slot").size() == slots.size(); }));
    EXPECT_TRUE(pollNetworkUntil([&] { return eval("inventory()") == expected; })) << eval("inventory()");
}

// The server refuses the step onto the wall it has beside the player; the step the client took ahead of it is
// undone, and the player faces the wall.
TEST_F(ServedStatus, AStepIntoAWallIsCancelledAndThePlayerStaysWhereTheServerHasIt)
{
    const Position besideTheWall{97, 99, 7};
    run("g_game.autoWalk({0, 3, 3, 3}, {x = 100, y = 100, z = 7})");
    const LocalPlayerPtr player = g_game.getLocalPlayer();
    ASSERT_TRUE(pollNetworkUntil([&] {
        return logged("out", "walk").size() == 4 && player->getPosition() == besideTheWall && !player->isPreWalking();
    })) << "the walk to the wall did not end there";

    run(R"(
        local player = g_game.getLocalPlayer()
        player.onCancelWalk = function(self, direction) table.insert(trail, 'onCancelWalk:' .. direction) end
        player:preWalk(3)
        g_game.walk(3)
    )");
    EXPECT_EQ(player->getPosition(), (Position{96, 99, 7})) << "the step was not taken ahead of the server";
    ASSERT_TRUE(pollNetworkUntil([&] { return trail().find("onCancelWalk:3") != std::string::npos; })) << trail();
    const auto cancels = logged("out", "walk cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]["direction"], 3);
    EXPECT_EQ(player->getPosition(), besideTheWall);
    EXPECT_FALSE(player->isPreWalking());
    EXPECT_EQ(player->getDirection(), Mwk::West);
    EXPECT_EQ(logged("out", "walk").size(), 4u);
}

TEST_F(ServedStatus, TheServersFightModesReachTheGame)
{
    const nlohmann::json modes = demoWorld()["fight_modes"];
    const std::string expected =
        fmt::format("{} {} {}", modes["fight"].get<int>(), modes["chase"].get<int>(), modes["safe"].get<bool>());
    // The client's own modes at the game start differ from the world's in every one.
    ASSERT_NE(expected, "2 0 true");
    ASSERT_TRUE(pollNetworkUntil([&] { return !logged("out", "fight modes").empty(); }));
    const auto modesInLua = [] {
        return eval("g_game.getFightMode() .. ' ' .. g_game.getChaseMode() .. ' ' .. tostring(g_game.isSafeFight())");
    };
    EXPECT_TRUE(pollNetworkUntil([&] { return modesInLua() == expected; })) << modesInLua();
}

} // namespace
