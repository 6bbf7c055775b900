// The market and an NPC's trade window against the tests' own game server: what Lua does with the server's
// messages reaches it as its packet log decodes them.
#include "servedworld.h"
#include "support/pollnetwork.h"
#include "wirebytes.h"

#include <nlohmann/json.hpp>

namespace {

using namespace wire;
using ServedMarket = ServedWorldTest;

// The demo world's coin, of which its market has offers.
constexpr uint16_t kCoin = 105;

TEST_F(ServedMarket, EnteringBrowsingAndLeavingTheMarketRoundTrip)
{
    run(R"(
        marketSeen = {}
        g_game.onMarketEnter = function(first, items)
            table.insert(marketSeen, 'enter ' .. #items .. ' ' .. items[1].itemId .. 'x' .. items[1].count)
            g_game.browseMarket(0, items[1].itemId, 0)
        end
        g_game.onMarketBrowse = function(offers, names)
            local words = {'browse'}
            for i, offer in ipairs(offers) do
                table.insert(words, (offer[1] == 0 and 'buy' or 'sell') .. offer[2] .. '@' .. offer[5] .. ':' .. names[i])
            end
            table.insert(marketSeen, table.concat(words, ' '))
            g_game.leaveMarket()
        end
        g_game.onMarketLeave = function() table.insert(marketSeen, 'leave') end
    )");
    // The depot holds five coins; before 1281 no tier byte follows an id.
    server->send(u8(0xF6) + u8(0) + u16(1) + u16(kCoin) + u16(5));
    ASSERT_FALSE(awaitServerLine("client F4 ").empty()) << "the client did not leave the market";
    ASSERT_TRUE(pollNetworkUntil([&] { return eval("#marketSeen") == "3"; })) << eval("table.concat(marketSeen, ' ')");

    EXPECT_EQ(eval("table.concat(marketSeen, ' | ')"),
              "enter 1 105x5 | browse buy10@50:Trader sell3@70:Trader sell1@90:Demo | leave");
    const auto browses = logged("in", "market browse");
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(browses[0]["item"], kCoin);
    const auto answers = logged("out", "market browse");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["buy"], 1);
    EXPECT_EQ(answers[0]["sell"], 2);
    EXPECT_EQ(logged("in", "market leave").size(), 1u);
}

TEST_F(ServedMarket, AnNpcTradeWindowIsAnsweredByABuyAndASale)
{
    run(R"(
        g_game.onOpenNpcTrade = function(items)
            g_game.buyItem(items[1][1], 3, 1, 0)
            g_game.sellItem(items[1][1], 2, 0)
        end
    )");
    // One entry: the coin with count 1, its name, weight, buy and sell price.
    server->send(u8(0x7A) + u16(1) + u16(kCoin) + u8(1) + str("coin") + u32(10) + u32(2) + u32(1));
    ASSERT_FALSE(awaitServerLine("client 7B ").empty()) << "the sale did not arrive";

    const auto buys = logged("in", "buy item");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(
        buys[0],
        nlohmann::json({{"item", kCoin}, {"subtype", 1}, {"amount", 3}, {"ignore_capacity", 1}, {"in_backpacks", 0}}));
    const auto sales = logged("in", "sell item");
    ASSERT_EQ(sales.size(), 1u);
    // A coin is no fluid: from this version on its sub type is 0.
    EXPECT_EQ(sales[0], nlohmann::json({{"item", kCoin}, {"subtype", 0}, {"amount", 2}, {"keep_equipped", 0}}));
}

} // namespace
