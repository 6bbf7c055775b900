/*
 * Checks how game records convert between C++ and Lua tables, with the emphasis on odd input:
 * missing keys, values of another type, numbers too wide for their field and things that are not
 * tables. Records are either pushed as globals and looked at from Lua, or read from a table
 * expression. Some make the full round trip, so that both conversions have to agree on key names.
 */
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luatesting.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

class GameRecords : public LuaTest
{
protected:
    // Takes any Lua expression, a table literal or the name of a global set earlier, and leaves
    // the stack as it was when the cast succeeds.
    template <typename T> T read(const char* expression)
    {
        g_lua.evaluateExpression(expression);
        return g_lua.popAs<T>();
    }
};

TEST_F(GameRecords, AKeyThatIsMissingOrOfAnotherKindReadsAsZeroAndWideValuesKeepTheirLowBits)
{
    // Numeric text is converted and fractions are cut: '7' gives 7 and 8.9 gives 8. z keeps eight
    // bits, so 300 - 256 = 44 and -1 becomes 255, while x and y are wide enough to hold -5 and
    // 70000.
    const struct
    {
        const char* table;
        Position position;
    } cases[] = {
        {"{x = '7', y = 8.9, z = 300}", {7, 8, 44}},
        {"{x = 100, y = 200}", {100, 200, 0}},
        {"{}", {0, 0, 0}},
        {"{x = true, y = {}, z = 'seven'}", {0, 0, 0}},
        {"{x = -5, y = 70000, z = -1}", {-5, 70000, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(read<Position>(c.table), c.position);
    }
    EXPECT_EQ(read<Light>("{intensity = 5}"), (Light{5, 0}));
    for (const char* notATable : {"nil", "7", "'x'"}) {
        SCOPED_TRACE(notATable);
        g_lua.evaluateExpression(notATable);
        EXPECT_THROW(g_lua.popAs<Position>(), LuaBadValueCastException);
        // The failed cast throws with the value still on the stack, so it is removed here.
        g_lua.pop();
    }
}

TEST_F(GameRecords, OnlyTheInvalidPositionIsNil)
{
    setGlobal("invalid", Position{65535, 65535, 255});
    EXPECT_EQ(eval("tostring(invalid)"), "nil");
    // An x of 65535 alone does not make a position invalid; such positions must reach Lua as
    // tables.
    setGlobal("slot", Position{65535, 3, 0});
    EXPECT_EQ(tableContents("slot"), "x=65535 y=3 z=0");
    setGlobal("container", Position{65535, 0x41, 2});
    EXPECT_EQ(tableContents("container"), "x=65535 y=65 z=2");
}

TEST_F(GameRecords, AnNpcListTakesTheTablesAmongItsEntriesAndAppends)
{
    // The entry already in the list shows that the cast appends: one kept plus two tables makes
    // three, as the 1 and the 'x' are skipped.
    std::vector<NPCData> list{{"kept", "", 1, 2, 3, ""}};
    g_lua.evaluateExpression("{1, {name = 'a'}, 'x', {name = 'b', salePrice = '40', buyPrice = 7.5, "
                             "currencyObjectTypeId = 3043, location = 12, currencyQuestFlagDisplayName = {}}}");
    ASSERT_TRUE(luavalue_cast(-1, list));
    g_lua.pop();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "kept");
    EXPECT_EQ(list[1].name, "a");
    EXPECT_EQ(list[1].location, "");
    EXPECT_EQ(list[1].salePrice + list[1].buyPrice + list[1].currencyObjectTypeId, 0u);
    EXPECT_EQ(list[2].salePrice, 40u);
    EXPECT_EQ(list[2].buyPrice, 7u);
    EXPECT_EQ(list[2].currencyObjectTypeId, 3043u);
    EXPECT_EQ(list[2].location, "12");
    EXPECT_EQ(list[2].currencyQuestFlagDisplayName, "");

    // A value that is not a table is reported by the return value, and the list keeps its three
    // entries.
    g_lua.pushNil();
    EXPECT_FALSE(luavalue_cast(-1, list));
    g_lua.pop();
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(GameRecords, MarketDataUnjustifiedPointsAndGemsGoBackAndForth)
{
    const MarketData market{"sword", 17, 20, 0x12, 3264, 3265};
    setGlobal("market", market);
    const MarketData marketBack = read<MarketData>("market");
    EXPECT_EQ(marketBack.name, "sword");
    EXPECT_EQ(marketBack.category, 17);
    EXPECT_EQ(marketBack.requiredLevel, 20);
    EXPECT_EQ(marketBack.restrictVocation, 0x12);
    EXPECT_EQ(marketBack.showAs, 3264);
    EXPECT_EQ(marketBack.tradeAs, 3265);

    const UnjustifiedPoints points{1, 2, 3, 4, 5, 6, 7};
    setGlobal("points", points);
    // The text is ordered by key while the braces above go day, week, month, so 5 and 6 appear
    // before 3 and 4.
    EXPECT_EQ(tableContents("points"), "killsDay=1 killsDayRemaining=2 killsMonth=5 killsMonthRemaining=6 killsWeek=3 "
                                  "killsWeekRemaining=4 skullTime=7");
    EXPECT_EQ(read<UnjustifiedPoints>("points"), points);
    // The field holds eight bits: 257 - 256 = 1.
    EXPECT_EQ(read<UnjustifiedPoints>("{killsDay = 257}"), (UnjustifiedPoints{1, 0, 0, 0, 0, 0, 0}));

    setGlobal("gem", WheelGem{65535, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(tableContents("gem"),
              "gemDomain=2 gemID=65535 gemType=3 lesserBonus=4 locked=1 regularBonus=5 supremeBonus=6");
    const WheelGem gem = read<WheelGem>("gem");
    EXPECT_EQ(gem.gemID, 65535);
    EXPECT_EQ(gem.supremeBonus, 6);
    // The id holds sixteen bits: 65537 - 65536 = 1.
    EXPECT_EQ(read<WheelGem>("{gemID = 65537}").gemID, 1);
}

TEST_F(GameRecords, AnNpcChatWindowCarriesWholeIdsAndItsButtonsInOrder)
{
    // 4294967295 is the largest unsigned 32-bit number; it would come out negative or cut if the
    // push went through a narrower or signed type.
    setGlobal("window", NpcChatWindowData{{4294967295u, 7}, {{1, "Trade"}, {65535, "Bye"}}});
    EXPECT_EQ(eval("string.format('%d %d', window.npcIds[1], window.npcIds[2])"), "4294967295 7");
    EXPECT_EQ(eval("#window.buttons .. ' ' .. window.buttons[1].id .. window.buttons[1].text .. ' ' .. "
                   "window.buttons[2].id .. window.buttons[2].text"),
              "2 1Trade 65535Bye");
    // Empty lists arrive as empty tables and not as nil, whose length Lua refuses to take.
    setGlobal("empty", NpcChatWindowData{});
    EXPECT_EQ(eval("#empty.npcIds .. ' ' .. #empty.buttons"), "0 0");
}

} // namespace
