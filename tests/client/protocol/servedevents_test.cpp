// What the tests' own game server tells the client of the world reaching the game and its scripts: the echo of
// the player's speech, the wandering monster's health and looks, and the player's statistics and skills.
#include "client/game-objects/creature.h"
#include "client/game-objects/localplayer.h"
#include "client/map/map.h"
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

constexpr uint32_t kRatId = 0x40000001;

class ServedEvents : public ServedWorldTest
{
protected:
    void beforeLogin() override
    {
        // Apart from the session's trail, which pings may join at any time.
        run(R"(
            talks = {}
            g_game.onTalk = function(name, level, mode, text, channel, position)
                local where = position and (position.x .. ',' .. position.y .. ',' .. position.z) or 'nil'
                table.insert(talks, table.concat({'onTalk', name, level, mode, text, channel, where}, ':'))
            end
        )");
    }
};

TEST_F(ServedEvents, TheServersEchoOfTheSpeechIsHeardAsTheSpeakers)
{
    run("g_game.talk('hello there')");
    const auto heard = [] { return eval("table.concat(talks, ' ')"); };
    ASSERT_TRUE(pollNetworkUntil([&] { return !heard().empty(); })) << "no echo came back";
    // The world's start; without feature 46 no level travels.
    EXPECT_EQ(heard(), "onTalk:Demo:0:1:hello there:0:100,100,7");
}

TEST_F(ServedEvents, TheWanderingMonstersHealthAndLookReachItsCreature)
{
    // Each step of the monster in view changes both; the client's creature must end up as the server last said.
    const auto caughtUp = [&] {
        const CreaturePtr& rat = g_map.getCreatureById(kRatId);
        const auto healths = logged("out", "creature health");
        const auto outfits = logged("out", "creature outfit");
        if (!rat || healths.size() < 2 || outfits.size() < 2) return false;
        return rat->getHealthPercent() == healths.back()["health"] &&
               rat->getOutfit().getHead() == outfits.back()["head"];
    };
    ASSERT_TRUE(pollNetworkUntil(caughtUp, std::chrono::seconds(20)))
        << "the monster's changes did not reach its creature; the server sent " << logged("out", "creature health").size()
        << " health changes";
    EXPECT_EQ(g_map.getCreatureById(kRatId)->getOutfit().getId(), 2) << "the look type stays";
}

TEST_F(ServedEvents, TheStatisticsAndSkillsAtLoginAreTheWorldFilesThroughTheScriptApi)
{
    const nlohmann::json stats = demoWorld()["player_stats"];
    ASSERT_TRUE(pollNetworkUntil([] {
        return g_game.getLocalPlayer() && g_game.getLocalPlayer()->getMaxHealth() != 0;
    })) << "no statistics came";
    ASSERT_TRUE(pollNetworkUntil([] { return g_game.getLocalPlayer()->getSkillLevel(0) != 0; })) << "no skills came";
    const std::string lua = "local p = g_game.getLocalPlayer() return table.concat({p:getHealth(), p:getMaxHealth(), "
                            "p:getFreeCapacity(), p:getExperience(), p:getLevel(), p:getLevelPercent(), p:getMana(), "
                            "p:getMaxMana(), p:getMagicLevel(), p:getMagicLevelPercent()}, ' ')";
    run("function statistics() " + lua + " end");
    const std::string expected = fmt::format(
        "{} {} {} {} {} {} {} {} {} {}", stats["health"].get<int>(), stats["max_health"].get<int>(),
        stats["free_capacity"].get<int>(), stats["experience"].get<int>(), stats["level"].get<int>(),
        stats["level_percent"].get<int>(), stats["mana"].get<int>(), stats["max_mana"].get<int>(),
        stats["magic_level"].get<int>(), stats["magic_level_percent"].get<int>());
    EXPECT_EQ(eval("statistics()"), expected);
    for (int skill = 0; skill < 7; ++skill) {
        SCOPED_TRACE(skill);
        const auto& levelAndPercent = stats["skills"][skill];
        EXPECT_EQ(eval(fmt::format("g_game.getLocalPlayer():getSkillLevel({0}) .. ' ' .. "
                                   "g_game.getLocalPlayer():getSkillLevelPercent({0})",
                                   skill)),
                  fmt::format("{} {}", levelAndPercent[0].get<int>(), levelAndPercent[1].get<int>()));
    }
}

} // namespace
