/*
 * Checks what scripts are told when a creature appears on the map, moves or goes away. Taking a
 * creature off the map settles nothing at once: the outcome is decided when pump() runs the
 * dispatcher. If the creature is back on the map by then, the change is a step, a turn or a
 * disappearance followed by an appearance. If not, it has disappeared, which also ends a step and
 * an attack or follow aimed at it.
 */
#include "creaturetesting.h"
#include "support/sendspy.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;


// The names of the calls, without their arguments (positions are tables).
Calls namesOf(const Calls& calls)
{
    // "onAppear()" becomes "onAppear". A call without a parenthesis is kept whole, because find
    // then gives npos.
    Calls names;
    for (const std::string& call : calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

class CreatureAppearance : public CreatureTest
{
protected:
    // The map takes the creature off its tile and puts it on the next, as a move message does.
    void move(const CreaturePtr& creature, const Position& to, bool allowWalk)
    {
        // The permission has to be given before the creature is put back, since the new appearance
        // is what uses it. pump() comes last, so the pending removal finds the creature on the map
        // again and does not count as a disappearance.
        if (allowWalk) creature->allowAppearWalk();
        g_map.removeThing(creature);
        g_map.addThing(creature, to, -1);
        pump();
    }
};

TEST_F(CreatureAppearance, TheFirstAppearanceIsToldAndClearsRemoved)
{
    const auto creature = std::make_shared<Creature>();
    creature->setOutfit(looks::creature(looks::kWalker), false);
    record(*creature, {"onAppear", "onDisappear", "onWalk"});
    ground(kStart, 150);
    // There is no pump() after this: an appearance is told within the call, unlike a
    // disappearance.
    g_map.addThing(creature, kStart, -1);
    EXPECT_EQ(calls(), Calls{"onAppear()"});
    EXPECT_FALSE(creature->isRemoved());
}

TEST_F(CreatureAppearance, AMoveIsAStepOnlyOneSquareAwayOnTheFloorWhenAllowed)
{
    struct Case
    {
        const char* what;
        Position to;
        bool allowWalk;
        Calls calls;
        bool walking;
    };
    // A step needs the permission, the same floor and a distance of one square, diagonals
    // included. If one of these is lacking, scripts see the creature go and come back. On the same
    // square they are told nothing, even with the permission.
    const Case cases[] = {
        {"one square, allowed", kStart.translated(1, 0), true, {"onWalk"}, true},
        {"one diagonal square, allowed", kStart.translated(-1, 1), true, {"onWalk"}, true},
        {"one square, not allowed", kStart.translated(1, 0), false, {"onDisappear", "onAppear"}, false},
        {"two squares", kStart.translated(2, 0), true, {"onDisappear", "onAppear"}, false},
        {"another floor", kStart.translated(0, 0, 1), true, {"onDisappear", "onAppear"}, false},
        {"the same square: a turn", kStart, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto creature = placed(kStart);
        creature->setSpeed(220);
        ground(c.to, 150);
        record(*creature, {"onAppear", "onDisappear", "onWalk"});
        move(creature, c.to, c.allowWalk);
        EXPECT_EQ(namesOf(calls()), c.calls);
        EXPECT_EQ(creature->isWalking(), c.walking);
        EXPECT_FALSE(creature->isRemoved());
        EXPECT_EQ(creature->getPosition(), c.to);
        // Takes the row's creature off, lets its disappearance run and empties the record, so the
        // next row does not see these calls.
        g_map.removeThing(creature);
        pump();
        calls();
    }
}

TEST_F(CreatureAppearance, TheWalkIsToldWithBothSquares)
{
    const auto creature = placed(kStart);
    ground(kStart.translated(0, -1), 150);
    setGlobal("c", creature);
    // Replaces the recorder for this test, because the positions are tables and would not show
    // their values there. Going north lowers y by one, from 100 to 99.
    run("function c:onWalk(from, to) trail[#trail + 1] = from.y .. '>' .. to.y end");
    move(creature, kStart.translated(0, -1), true);
    EXPECT_EQ(trail(), "100>99");
    EXPECT_EQ(creature->getDirection(), Mwk::North);
    // The pending walk update holds the creature, and the creature holds it.
    creature->stopWalk();
}

TEST_F(CreatureAppearance, ARemovalWithoutAnAppearanceIsADisappearanceOnTheNextPass)
{
    struct Case
    {
        const char* what;
        bool attacked;
        bool followed;
        Calls gameCalls;
        // What the server hears when the target goes.
        std::string sent;
    };
    const Case cases[] = {
        {"attacked", true, false, {"g_game.onAttackingCreatureChange(nil, Creature)"}, "a1 00 00 00 00"},
        {"followed", false, true, {"g_game.onFollowingCreatureChange(nil, Creature)"}, "a2 00 00 00 00"},
        {"neither", false, false, {}, ""},
    };
    // Targets are taken in a session only.
    const SendSpySession session;
    game().online(true).session(session.protocol, std::make_shared<LocalPlayer>());
    recorder().recordGlobalField("g_game", "onAttackingCreatureChange");
    recorder().recordGlobalField("g_game", "onFollowingCreatureChange");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto creature = placed(kStart);
        if (c.attacked) g_game.attack(creature);
        if (c.followed) g_game.follow(creature);
        // Drops the calls and the bytes that taking the target caused, so that only the effects of
        // the removal are compared below.
        calls();
        session.protocol->take();
        record(*creature, {"onAppear", "onDisappear", "onWalk"});

        g_map.removeThing(creature);
        EXPECT_EQ(calls(), Calls{}) << "not before the dispatcher runs";
        EXPECT_FALSE(creature->isRemoved());
        pump();
        // The order counts: the creature's own callback comes before the game's report that the
        // target is gone.
        Calls expected{"onDisappear()"};
        expected.insert(expected.end(), c.gameCalls.begin(), c.gameCalls.end());
        EXPECT_EQ(calls(), expected);
        EXPECT_TRUE(creature->isRemoved());
        EXPECT_FALSE(creature->getPosition().isValid());
        EXPECT_EQ(g_game.getAttackingCreature(), nullptr);
        EXPECT_EQ(g_game.getFollowingCreature(), nullptr);
        EXPECT_EQ(hexOf(session.protocol->take()), c.sent);
        pump();
        EXPECT_EQ(calls(), Calls{}) << "once";

        g_map.addThing(creature, kStart, -1);
        EXPECT_EQ(calls(), Calls{"onAppear()"}) << "a later appearance is a first one again";
        g_map.removeThing(creature);
        pump();
        calls();
    }
}

TEST_F(CreatureAppearance, TheLocalPlayerKeepsItsPositionWhenItDisappears)
{
    const auto player = placed<LocalPlayer>(kStart);
    g_map.removeThing(player);
    pump();
    EXPECT_TRUE(player->isRemoved());
    // Other creatures lose their position when they disappear, as the test above checks, but the
    // local player is left with its last one.
    EXPECT_EQ(player->getPosition(), kStart);
}

TEST_F(CreatureAppearance, ADisappearanceStopsTheStep)
{
    const auto creature = placed(kStart);
    creature->setSpeed(220);
    ground(kStart.translated(1, 0), 150);
    move(creature, kStart.translated(1, 0), true);
    // Without a step under way the checks below would hold by themselves and show nothing.
    ASSERT_TRUE(creature->isWalking());
    g_map.removeThing(creature);
    pump();
    EXPECT_FALSE(creature->isWalking());
    EXPECT_EQ(creature->getWalkingTile(), nullptr);
}

} // namespace
