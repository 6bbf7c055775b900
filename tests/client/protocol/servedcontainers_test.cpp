// The demo world's bag opened through g_game against the tests' own game server, and an item moved out of it
// and back: the server's messages as the container's items and events. A server that fills every container
// id leaves no room for one more.
#include "client/game-objects/container.h"
#include "client/game-objects/item.h"
#include "client/game-objects/localplayer.h"
#include "client/map/tile.h"
#include "servedworld.h"
#include "support/luacallrecorder.h"
#include "support/pollnetwork.h"

#include <nlohmann/json.hpp>

namespace {

using ServedContainers = ServedWorldTest;

// The world file's bag and what it holds: one stack of ten coins.
const Position kBagSquare{98, 101, 7};
constexpr uint16_t kBagId = 106;

TEST_F(ServedContainers, UsingTheBagOpensItAndMovingACoinOutAndBackIsTheServersRemoveAndAdd)
{
    ASSERT_TRUE(pollNetworkUntil([] { return itemOfIdAt(kBagSquare, kBagId) != nullptr; })) << "no bag on the map";
    const int containerId = g_game.open(itemOfIdAt(kBagSquare, kBagId), nullptr);
    ASSERT_EQ(containerId, 0);
    ASSERT_TRUE(pollNetworkUntil([] { return g_game.getContainer(0) != nullptr; })) << "the bag did not open";

    const std::shared_ptr<Container> bag = g_game.getContainer(0);
    EXPECT_EQ(bag->getContainerItem()->getId(), kBagId);
    EXPECT_EQ(bag->getCapacity(), 8);
    ASSERT_EQ(bag->getItemsCount(), 1);
    EXPECT_EQ(bag->getItem(0)->getId(), kCoinId);
    EXPECT_EQ(bag->getItem(0)->getCount(), 10);

    LuaCallRecorder events;
    events.recordField(*bag, "onRemoveItem");
    events.recordField(*bag, "onAddItem");
    const Position playerSquare = g_game.getLocalPlayer()->getPosition();
    g_game.move(bag->getItem(0), playerSquare, 10);
    ASSERT_TRUE(pollNetworkUntil([&] { return itemOfIdAt(playerSquare, kCoinId) != nullptr; }))
        << "the coin did not arrive on the player's square";
    EXPECT_EQ(bag->getItemsCount(), 0);

    g_game.move(itemOfIdAt(playerSquare, kCoinId), bag->getSlotPosition(0), 10);
    ASSERT_TRUE(pollNetworkUntil([&] { return bag->getItemsCount() == 1; })) << "the coin did not come back";
    EXPECT_EQ(bag->getItem(0)->getCount(), 10);
    EXPECT_EQ(events.takeCalls(), (std::vector<std::string>{"onRemoveItem(0, Item)", "onAddItem(0, Item)"}));
    EXPECT_EQ(logged("out", "container item removed").size(), 1u);
    EXPECT_EQ(logged("out", "container item added").size(), 1u);
}

// The hostile server's 256 containers, the connection held until the client logs out.
class EveryContainerOpen : public ServedWorldTest
{
protected:
    std::string scenario() const override { return "256-containers-until-logout"; }
};

TEST_F(EveryContainerOpen, OpeningOneMoreIsRefusedAtOnceAndSendsNothing)
{
    ASSERT_TRUE(pollNetworkUntil([] { return g_game.getContainers().size() == 256; }))
        << g_game.getContainers().size() << " containers open";
    ASSERT_TRUE(g_game.isOnline());
    EXPECT_EQ(eval("g_game.open(Item.create(" + std::to_string(kBagId) + "), nil)"), "-1");
    run("g_game.safeLogout()");
    EXPECT_TRUE(awaitServerLine("scenario ").starts_with("scenario 256-containers-until-logout ok")) << serverLines;
    EXPECT_TRUE(logged("in", "use").empty()) << server->packetLog();
}

} // namespace
