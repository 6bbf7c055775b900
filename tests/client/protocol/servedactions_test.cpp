// The player's actions from Lua reaching the tests' own game server, as its packet log decodes them.
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <nlohmann/json.hpp>

namespace {

using ServedActions = ServedWorldTest;

TEST_F(ServedActions, AttackFollowTurnAndTalkReachTheServer)
{
    run(R"(
        foe = Creature.create() foe:setId(0x40000001)
        g_game.attack(foe)
        g_game.attack(foe)
        g_game.follow(foe)
        g_game.turn(2)
        g_game.talk('hello there')
    )");
    ASSERT_FALSE(awaitServerLine("client 96 ").empty()) << "the speech did not arrive";

    const auto attacks = logged("in", "attack");
    ASSERT_EQ(attacks.size(), 2u);
    EXPECT_EQ(attacks[0]["creature"], 0x40000001);
    EXPECT_EQ(attacks[1]["creature"], 0) << "attacking the target again ends the attack";
    // From protocol version 963 the sequence is the target's id, kept by the cancel.
    EXPECT_EQ(attacks[0]["sequence"], 0x40000001);
    EXPECT_EQ(attacks[1]["sequence"], 0x40000001);
    const auto follows = logged("in", "follow");
    ASSERT_EQ(follows.size(), 1u);
    EXPECT_EQ(follows[0]["creature"], 0x40000001);
    EXPECT_EQ(follows[0]["sequence"], 0x40000001);
    const auto turns = logged("in", "turn");
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0]["direction"], 2);
    const auto talks = logged("in", "talk");
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0]["text"], "hello there");
    EXPECT_EQ(talks[0]["mode"], 1);
    // The server logs its answer after the line that it heard the speech.
    ASSERT_TRUE(pollNetworkUntil([&] { return !logged("out", "talk").empty(); }))
        << "the server answers the speech as the player's";
}

TEST_F(ServedActions, AnAutoWalkOfFiveStepsArrivesAsOneMessageAndTheServerWalksThem)
{
    // West, west, west, north, south: the demo world's open squares around the start.
    run("g_game.autoWalk({3, 3, 3, 0, 2}, {x = 100, y = 100, z = 7})");
    ASSERT_FALSE(awaitServerLine("client 64 ").empty());
    pollNetworkUntil([&] { return logged("out", "walk").size() >= 5; });

    const auto paths = logged("in", "auto walk");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]["directions"], nlohmann::json({3, 3, 3, 0, 2}));
    const auto walks = logged("out", "walk");
    ASSERT_EQ(walks.size(), 5u);
    EXPECT_EQ(walks[4]["to"], nlohmann::json({97, 100, 7}));
    EXPECT_TRUE(logged("in", "walk").empty()) << "no single step was sent";
}

} // namespace
