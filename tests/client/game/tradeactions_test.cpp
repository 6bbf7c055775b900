// The actions of the trade windows, the market and the store, from the Lua call to the bytes the server gets.
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/game/gamescripttest.h"
#include "client/map/map.h"
#include "client/things/thingattr.h"
#include "client/things/thingtypemanager.h"
#include "support/sendspy.h"
#include "support/thingtypepeer.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// Item types of the trade tests: a plain one, a stack, a vial and one with upgrade tiers.
constexpr uint16_t kTradePlain = 100;
constexpr uint16_t kTradeStack = 101;
constexpr uint16_t kTradeVial = 102;
constexpr uint16_t kTradeTiered = 150;

// g_game online at client version 1281 with a connected protocol that keeps what it is given and a local player;
// in Lua a creature `c1` (id 0x10000001), a plain item `it` (count 5) that lies in container 3, slot 2, a stack
// `coins` of 263 and a vial `vial` holding fluid 9.
class TradeActions : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        g_map.init();
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryItem, kTradeTiered + 1, [](ThingTypePeer& peer, uint16_t id) {
            if (id == kTradeStack) peer.flags(bits({ThingFlagAttrStackable}));
            if (id == kTradeVial) peer.flags(bits({ThingFlagAttrFluidContainer}));
            if (id == kTradeTiered) peer.classification(1);
        });
        m_session.emplace();
        gameState().clientVersion(1281).protocolVersion(1281).online(true).session(spy(),
                                                                                   std::make_shared<LocalPlayer>());
        gameState().features({Mwk::GameWideGoodsAmounts, Mwk::GameWideCounts, Mwk::GameStoreServiceType});
        run(R"(
            c1 = Creature.create() c1:setId(0x10000001)
            it = Item.create(100) it:setPosition({x = 0xFFFF, y = 0x43, z = 2}) it:setCount(5)
            coins = Item.create(101) coins:setCount(263)
            vial = Item.create(102) vial:setCount(9)
        )");
    }
    void TearDown() override
    {
        run("c1, it, coins, vial = nil, nil, nil, nil");
        GameScriptTest::TearDown();
        m_session.reset();
        g_map.clean();
        g_things.terminate();
    }

    const std::shared_ptr<SendSpyProtocol>& spy() { return m_session->protocol; }
    std::string sent() { return hexOf(spy()->take()); }

private:
    std::optional<SendSpySession> m_session;
};

TEST_F(TradeActions, EachActionSendsItsMessageAndNothingWithoutAGameAction)
{
    struct Case
    {
        const char* call;
        const char* bytes;
    };
    const Case cases[] = {
        {"g_game.acceptTrade()", "7f"},
        {"g_game.rejectTrade()", "80"},
        {"g_game.requestTrade(it, c1)", "7d ff ff 43 00 02 64 00 02 01 00 00 10"},
        {"g_game.requestTrade(it, nil)", ""},
        {"g_game.requestTrade(nil, c1)", ""},
        {"g_game.inspectTrade(1, 3)", "7e 01 03"},
        // A stack tells its count; any other item counts one.
        {"g_game.inspectNpcTrade(coins)", "79 65 00 07 01"},
        {"g_game.inspectNpcTrade(it)", "79 64 00 01 00"},
        {"g_game.inspectNpcTrade(nil)", ""},
        // The low byte of the stack's 263.
        {"g_game.buyItem(coins, 300, 1, 0)", "7a 65 00 07 2c 01 01 00"},
        {"g_game.buyItem(nil, 300, 1, 0)", ""},
        {"g_game.sellItem(vial, 2, 1)", "7b 66 00 09 02 00 01"},
        {"g_game.sellItem(nil, 2, 1)", ""},
        {"g_game.closeNpcTrade()", "7c"},
        {"g_game.browseMarket(3, 150, 2)", "f5 03 96 00 02"},
        {"g_game.sendMarketAction(3, 150, 2)", "f5 03 96 00 02"},
        {"g_game.browseMarket(1, 0, 0)", "f5 01"},
        {"g_game.createMarketOffer(1, 150, 2, 5, 5000000000, 1)", "f6 01 96 00 02 05 00 00 f2 05 2a 01 00 00 00 01"},
        {"g_game.cancelMarketOffer(0x01020304, 0x0506)", "f7 04 03 02 01 06 05"},
        {"g_game.acceptMarketOffer(0x01020304, 0x0506, 7)", "f8 04 03 02 01 06 05 07 00"},
        {"g_game.openStore(2, 'ab')", "fa 02 02 00 61 62"},
        {"g_game.sendRequestStoreHome()", "fb 00"},
        {"g_game.sendRequestStorePremiumBoost()", "fb 01 01"},
        {"g_game.requestStoreOffers('a', 'b', 1, 2)", "fb 02 01 00 61 01 00 62 01 02"},
        {"g_game.sendRequestUsefulThings(9)", "fb 03 09"},
        {"g_game.sendRequestStoreOfferById(7, 1, 2)", "fb 04 07 00 00 00 01 02"},
        {"g_game.sendRequestStoreSearch('c', 1, 2)", "fb 05 01 00 63 01 02"},
        {"g_game.buyStoreOffer(7, 5, 't', 9, 'u')", "fc 07 00 00 00 05 01 00 74 09 01 00 75"},
        {"g_game.openTransactionHistory(20)", "fd 14"},
        {"g_game.requestTransactionHistory(3, 20)", "fe 03 00 00 00 14"},
        // The amount is 16 bits: 70000 arrives as 4464.
        {"g_game.transferCoins('Bo', 70000)", "ef 02 00 42 6f 70 11 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(sent(), c.bytes);
    }

    gameState().online(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        run(c.call);
        EXPECT_EQ(sent(), "") << "offline";
    }
}

TEST_F(TradeActions, LeavingTheMarketTellsLuaOnceTheLeaveIsSent)
{
    // The handler's own message follows the leave only when the leave went first.
    run("left = 0 g_game.onMarketLeave = function() left = left + 1 g_game.closeNpcTrade() end");
    run("g_game.leaveMarket()");
    EXPECT_EQ(sent(), "f4 | 7c");
    EXPECT_EQ(eval("left"), "1");

    gameState().online(false);
    run("g_game.leaveMarket()");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(eval("left"), "1") << "without a game action Lua hears nothing";
}

} // namespace
