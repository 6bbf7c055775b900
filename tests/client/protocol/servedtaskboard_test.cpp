// The task board against the tests' own game server: the requests from Lua as its packet log decodes them, and
// its answer through the client's dispatcher to the page's handler.
#include "listtrail.h"
#include "servedworld.h"
#include "support/pollnetwork.h"
#include "wirebytes.h"

#include <nlohmann/json.hpp>

namespace {

using namespace wire;

using ServedTaskBoard = ServedWorldTest;

TEST_F(ServedTaskBoard, RequestsFromLuaReachTheServerAndItsShopPageReachesItsHandler)
{
    run(gameHandlerListRecorder({"onTaskHuntingShopData"}));
    // The window's difficulty 2 is the server's 1.
    run("g_game.bountyTaskAction(3, 2) g_game.taskHuntingShopRequest() g_game.bountyPreferredAction(2, 35, 7)");
    ASSERT_TRUE(pollNetworkUntil([&] { return logged("in", "task board action").size() >= 3; }))
        << "the requests did not arrive";
    const auto actions = logged("in", "task board action");
    EXPECT_EQ(actions[0], nlohmann::json({{"option", 2}, {"values", {1}}}));
    EXPECT_EQ(actions[1], nlohmann::json({{"option", 10}, {"values", nlohmann::json::array()}}));
    EXPECT_EQ(actions[2], nlohmann::json({{"option", 15}, {"values", {35, 7}}}));

    server->send(u8(0x5B) + u8(2) + u8(1) + u8(1) + str("Mount") + str("Ride") + u32(368) + u32(900) + u8(4));
    std::string trail;
    ASSERT_TRUE(pollNetworkUntil([&] { return !(trail += takeListTrail()).empty(); })) << "no page reached Lua";
    EXPECT_EQ(trail, "onTaskHuntingShopData([[bought=1,currentPurchases=0,description=Ride,id=0,itemId=0,lookAddons=0,"
                     "lookType=368,maxPurchases=0,nextCost=0,offerType=1,price=900,title=Mount]])");
}

} // namespace
