// The cyclopedia's character pages against the tests' own game server: a request made from Lua reaches it, and
// its answer reaches the page's handler.
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <nlohmann/json.hpp>

namespace {

using ServedCyclopedia = ServedWorldTest;

// The page of a character's general statistics.
constexpr int kGeneralStats = 1;

TEST_F(ServedCyclopedia, TheGeneralStatisticsRequestedFromLuaReachTheirHandler)
{
    run(R"(
        generalStats = nil
        g_game.onParseCyclopediaCharacterGeneralStats = function(stats, skills, extras)
            generalStats = table.concat({string.format('%d', stats.xperiencee), stats.level, stats.levelPercent,
                                         stats.health, stats.maxHealth, stats.mana, stats.soul, stats.magicLevel,
                                         #skills, skills[1][1], skills[1][3], skills[2][1], skills[2][3], #extras}, ' ')
        end
        g_game.requestCharacterInfo(g_game.getLocalPlayer():getId(), )" +
        std::to_string(kGeneralStats) + R"(, 0, 0)
    )");
    ASSERT_TRUE(pollNetworkUntil([&] { return eval("generalStats ~= nil") == "true"; }))
        << "no general statistics reached the handler";

    // The demo world's player: experience 4200, level 8 at 37 percent, its vitals, soul and magic level, and
    // its seven skills, the first two of level 10 at 20 percent and 11 at 5.
    EXPECT_EQ(eval("generalStats"), "4200 8 37 180 185 35 100 2 7 10 20 11 5 0");
    const auto requests = logged("in", "character info");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], nlohmann::json({{"creature", g_game.getLocalPlayer()->getId()}, {"type", kGeneralStats}}));
    EXPECT_EQ(logged("out", "character info").size(), 1u);
}

} // namespace
