// The prey window against the tests' own game server: an action from Lua as its packet log decodes it, and the
// slot it answers through the client's dispatcher to the slot's handler.
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

using ServedPrey = ServedWorldTest;

TEST_F(ServedPrey, AnActionFromLuaReachesTheServerAndTheSlotItAnswersReachesItsHandler)
{
    // The served monster's colours change as it walks; its name and look type do not.
    run(R"(
        preySlots = {}
        g_game.onPreySelection = function(slot, names, outfits, number, byte)
            table.insert(preySlots, table.concat({slot, table.concat(names, ','), outfits[1].type, number, byte}, ' '))
        end
    )");
    run("g_game.preyAction(2, 4, 300) g_game.preyAction(1, 5, 7)");
    ASSERT_TRUE(pollNetworkUntil([&] { return logged("in", "prey action").size() >= 2; }))
        << "the actions did not arrive";
    const auto actions = logged("in", "prey action");
    EXPECT_EQ(actions[0], nlohmann::json({{"slot", 2}, {"action", 4}, {"value", 300}}));
    EXPECT_EQ(actions[1], nlohmann::json({{"slot", 1}, {"action", 5}, {"value", 7}}));

    ASSERT_TRUE(pollNetworkUntil([] { return eval("#preySlots") == "2"; })) << "the slots did not reach Lua";
    EXPECT_EQ(eval("table.concat(preySlots, ' | ')"), "2 Rat 2 0 0 | 1 Rat 2 0 0");
}

} // namespace
