// A trade with the demo world's scripted partner against the tests' own game server: the server's two offers
// and its close reach g_game's scripts.
#include "client/map/map.h"
#include "listtrail.h"
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <string>

namespace {

using ServedTrade = ServedWorldTest;

// The world file's five coins on the floor, and the scripted partner, who offers three coins for anything.
const Position kCoinsSquare{99, 103, 7};
constexpr uint32_t kTraderId = 268435458;

TEST_F(ServedTrade, TheScriptedPartnersOffersAndTheCloseReachTheScripts)
{
    run(gameHandlerListRecorder({"onOwnTrade", "onCounterTrade", "onCloseTrade"}));
    ASSERT_TRUE(pollNetworkUntil([] { return itemOfIdAt(kCoinsSquare, kCoinId) != nullptr; })) << "no coins";
    ASSERT_TRUE(pollNetworkUntil([] { return g_map.getCreatureById(kTraderId) != nullptr; })) << "no trader";
    g_game.requestTrade(itemOfIdAt(kCoinsSquare, kCoinId), g_map.getCreatureById(kTraderId));
    ASSERT_TRUE(awaitListTrail(2)) << "the offers did not arrive";
    EXPECT_EQ(takeListTrail(), "onOwnTrade(Demo [item105x5]) onCounterTrade(Trader [item105x3])");

    g_game.rejectTrade();
    ASSERT_TRUE(awaitListTrail(1)) << "the trade did not close";
    EXPECT_EQ(takeListTrail(), "onCloseTrade()");
    EXPECT_EQ(logged("out", "own trade offer").size(), 1u);
    EXPECT_EQ(logged("out", "trade closed").size(), 1u);
}

} // namespace
