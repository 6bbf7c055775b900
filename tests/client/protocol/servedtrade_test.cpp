// A trade with the demo world's scripted partner against the tests' own game server: the server's two offers
// and its close reach g_game's scripts.
#include "client/protocol/gamemessage.h"
#include "listtrail.h"
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <string>

namespace {

using ServedTrade = ServedWorldTest;

// The world file's five coins on the floor, and the scripted partner, who offers three coins for anything.
const Position kCoinsSquare{99, 103, 7};
constexpr uint32_t kTraderId = 268435458;

// The player's side of a trade as the wire carries it: the request names the offered item by its square, id
// and stack position, and the partner by id; the refusal is its opcode alone.
void requestTrade(const ItemPtr& item, uint32_t partnerId)
{
    const auto message = newGameMessage(0x7D);
    const Position& position = item->getPosition();
    message->addU16(static_cast<uint16_t>(position.x));
    message->addU16(static_cast<uint16_t>(position.y));
    message->addU8(position.z);
    message->addU16(static_cast<uint16_t>(item->getId()));
    message->addU8(static_cast<uint8_t>(item->getStackPos()));
    message->addU32(partnerId);
    g_game.getProtocolGame()->send(message, false);
}

void rejectTrade()
{
    g_game.getProtocolGame()->send(newGameMessage(0x80), false);
}

TEST_F(ServedTrade, TheScriptedPartnersOffersAndTheCloseReachTheScripts)
{
    run(gameHandlerListRecorder({"onOwnTrade", "onCounterTrade", "onCloseTrade"}));
    ASSERT_TRUE(pollNetworkUntil([] { return itemOfIdAt(kCoinsSquare, kCoinId) != nullptr; })) << "no coins";
    requestTrade(itemOfIdAt(kCoinsSquare, kCoinId), kTraderId);
    ASSERT_TRUE(awaitListTrail(2)) << "the offers did not arrive";
    EXPECT_EQ(takeListTrail(), "onOwnTrade(Demo [item105x5]) onCounterTrade(Trader [item105x3])");

    rejectTrade();
    ASSERT_TRUE(awaitListTrail(1)) << "the trade did not close";
    EXPECT_EQ(takeListTrail(), "onCloseTrade()");
    EXPECT_EQ(logged("out", "own trade offer").size(), 1u);
    EXPECT_EQ(logged("out", "trade closed").size(), 1u);
}

} // namespace
