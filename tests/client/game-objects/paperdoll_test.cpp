/*
 * Checks a Paperdoll on its own, without drawing it: how its setters store and limit values, what
 * a reset keeps, which phase its animation shows, what a clone shares with its source, and how Lua
 * reaches all this. The settings tests build the object directly and need no engine state. The
 * phase tests go through a fixture that makes a four-phase creature type, hands it to a paperdoll
 * and moves a ManualClock by hand. In those tests the clock comes before the paperdoll, so that
 * the paperdoll's time starts under it.
 */
#include "client/game-objects/outfit.h"
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game-objects/client.h"
#include "client/things/thingtype.h"
#include "framework/luaengine/luainterface.h"
#include "support/manualclock.h"
#include "support/scriptfixture.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

TEST(PaperdollSettings, SpeedAndOpacityKeepWhatTheirPerCentByteHolds)
{
    struct Case
    {
        float factor;
        float stored;
    };
    // 3.0 would be 300 per cent, past the byte: it stays at its end instead of wrapping to 44.
    const std::vector<Case> cases = {{1.0f, 1.0f}, {0.5f, 0.5f}, {0.005f, 0.0f}, {2.55f, 2.55f},
                                     {3.0f, 2.55f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    // A factor is kept as whole per cents in 0 to 255, so 2.55 is the largest that survives. 0.005
    // is half a per cent and reads back as 0, and -1.0 stops at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Paperdoll paperdoll(1, 0);
        paperdoll.setSpeed(c.factor);
        paperdoll.setOpacity(c.factor);
        EXPECT_FLOAT_EQ(paperdoll.getSpeed(), c.stored);
        EXPECT_FLOAT_EQ(paperdoll.getOpacity(), c.stored);
    }
}

TEST(PaperdollSettings, AddonMasksSetClearAndAskForEveryBit)
{
    Paperdoll paperdoll(1, 0);
    paperdoll.setAddon(1);
    // The question is whether all the asked bits are set, not whether one of them is: mask 1
    // shares a bit with 3 and still answers no.
    EXPECT_FALSE(paperdoll.hasAddon(3)) << "bit 1 is not set";
    EXPECT_TRUE(paperdoll.hasAddon(1));
    paperdoll.setAddon(2);
    EXPECT_TRUE(paperdoll.hasAddon(3));
    paperdoll.removeAddon(1);
    // 1 and 2 together make 3, and taking out 1 leaves 2.
    EXPECT_EQ(paperdoll.getAddons(), 2u);
    // Unlike setAddon, this replaces the whole mask, so the 2 from before is gone.
    paperdoll.setAddons(0x81);
    EXPECT_EQ(paperdoll.getAddons(), 0x81u);
    // Asking for no bits is true whatever the mask holds.
    EXPECT_TRUE(paperdoll.hasAddon(0));
}

TEST(PaperdollSettings, OnlyTheFourStraightDirectionsAddressARecord)
{
    Paperdoll paperdoll(1, 0);
    // The plain and the mounted offsets are separate sets of four records. These two calls fill a
    // whole set each, and the calls by direction below then overwrite single records, so the order
    // matters.
    paperdoll.setOffset(5, 6);
    paperdoll.setMountOffset(-7, 8);
    paperdoll.setDirOffset(2, -3, 4, false);
    paperdoll.setMountDirOffset(1, 9, 9, false);
    // Directions 4 and 7 have no record. The calls must change nothing, neither a neighbouring
    // record nor one reached by wrapping round.
    paperdoll.setDirOffset(4, 1, 1, false);
    paperdoll.setMountOnTopByDir(7, false);
    // Only the flag of record 3 changes; its offset stays 5, 6 as the loop below expects.
    paperdoll.setOnTopByDir(3, false);
    for (uint8_t direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(static_cast<int>(direction));
        const Paperdoll::DirectionOffset& plain = paperdoll.getDirectionOffset(direction, false);
        const Paperdoll::DirectionOffset& mounted = paperdoll.getDirectionOffset(direction, true);
        EXPECT_EQ(plain.x, direction == 2 ? -3 : 5);
        EXPECT_EQ(plain.y, direction == 2 ? 4 : 6);
        EXPECT_EQ(plain.onTop, direction != 2 && direction != 3);
        EXPECT_EQ(mounted.x, direction == 1 ? 9 : -7);
        EXPECT_EQ(mounted.y, direction == 1 ? 9 : 8);
        EXPECT_EQ(mounted.onTop, direction != 1);
    }
    // Without a direction the flag goes to all eight records, plain and mounted.
    paperdoll.setOnTop(false);
    for (uint8_t direction = 0; direction < 4; ++direction)
        for (const bool mounted : {false, true})
            EXPECT_FALSE(paperdoll.getDirectionOffset(direction, mounted).onTop);
}

TEST(PaperdollSettings, ResetClearsTheLooksAndKeepsColoursPriorityAndPace)
{
    Paperdoll paperdoll(1, 0);
    Outfit outfit;
    outfit.setHead(1);
    outfit.setBody(2);
    outfit.setLegs(3);
    outfit.setFeet(4);
    paperdoll.setColorByOutfit(outfit);
    // Every value set from here on differs from its default, so that a kept setting can be told
    // from a cleared one after the reset.
    paperdoll.setPriority(6);
    paperdoll.setSpeed(2.0f);
    paperdoll.setOpacity(0.4f);
    paperdoll.setUseMountPattern(true);
    paperdoll.setShowOnMount(false);
    paperdoll.setOnlyAddon(true);
    paperdoll.setCanDrawOnUI(false);
    paperdoll.setAddons(3);
    paperdoll.setSizeFactor(2.0f);
    paperdoll.setOffset(4, 4);
    paperdoll.setMountDirOffset(0, 2, 2, false);

    paperdoll.reset();
    EXPECT_FALSE(paperdoll.isOnlyAddon());
    EXPECT_TRUE(paperdoll.canDrawOnUI());
    EXPECT_EQ(paperdoll.getAddons(), 0u);
    EXPECT_FLOAT_EQ(paperdoll.getSizeFactor(), 1.0f);
    for (uint8_t direction = 0; direction < 4; ++direction)
        for (const bool mounted : {false, true}) {
            const Paperdoll::DirectionOffset& record = paperdoll.getDirectionOffset(direction, mounted);
            // Records go back to no offset and on top, including mounted record 0, which was given
            // 2, 2 and not on top.
            EXPECT_TRUE(record.onTop && record.x == 0 && record.y == 0);
        }
    EXPECT_EQ(paperdoll.getHeadColor(), 1);
    EXPECT_EQ(paperdoll.getBodyColor(), 2);
    EXPECT_EQ(paperdoll.getLegsColor(), 3);
    EXPECT_EQ(paperdoll.getFeetColor(), 4);
    EXPECT_EQ(paperdoll.getPriority(), 6);
    EXPECT_FLOAT_EQ(paperdoll.getSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(paperdoll.getOpacity(), 0.4f);
    EXPECT_TRUE(paperdoll.isUsingMountPattern());
    EXPECT_FALSE(paperdoll.isShownOnMount());
}

// Phases of a paperdoll's creature type under a clock held by the test.
class PaperdollPhases : public ScriptTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the script environment stands before the client's
        // functions are registered in it.
        ScriptTest::SetUp();
        Client::registerLuaFunctions();
    }

    // A creature type of four phases: with animators of that many phases of 100 ms each, or on the frame
    // clock when it animates always without them.
    static ThingTypePtr creatureType(int movingPhases, int idlePhases, bool animateAlways)
    {
        auto type = loadedThingType(1, ThingCategoryCreature);
        // The layout has four phases in every case, so a paperdoll that stands still does so
        // because of its animators, flag or speed, not for want of phases.
        ThingTypePeer(*type)
            .layout({1, 1}, 1, 4, 1, 1, 4)
            .animators(movingPhases, idlePhases)
            .flags(animateAlways ? thingFlagMask(ThingFlagAttrAnimateAlways) : 0);
        return type;
    }
    static PaperdollPtr paperdollOf(const ThingTypePtr& type)
    {
        auto paperdoll = std::make_shared<Paperdoll>(1, 1);
        // The type is set by hand, which spares these tests the registry and its lookup by thing
        // id.
        paperdoll->setThingType(type);
        return paperdoll;
    }
};

TEST_F(PaperdollPhases, EachRuleStepsAtThePaperdollsSpeed)
{
    struct Case
    {
        const char* rule;
        int movingPhases;
        int idlePhases;
        bool animateAlways;
        // The phase after 0, 70, 140, 210 and 280 ms, at speed 2.
        std::vector<int> phases;
    };
    // The animators count from the paperdoll's own start, 50 ms a phase at twice the speed, and begin again
    // once past their end; the frame clock rule counts from the clock's own time, 125 ms a phase.
    const std::vector<Case> cases = {
        {"idle animator", 0, 4, false, {0, 1, 2, 3, 1}},
        {"moving animator of a type that animates always", 4, 0, true, {0, 1, 2, 3, 1}},
        {"frame clock", 0, 0, true, {0, 0, 1, 1, 2}},
        {"moving animator of a type that does not animate always", 4, 0, false, {0, 0, 0, 0, 0}},
        {"no animation", 0, 0, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // On a boundary of the frame clock's phases.
        ManualClock clock(1'000'000);
        const PaperdollPtr paperdoll = paperdollOf(creatureType(c.movingPhases, c.idlePhases, c.animateAlways));
        paperdoll->setSpeed(2.0f);
        std::vector<int> seen;
        for (size_t step = 0; step < c.phases.size(); ++step) {
            // The first reading is taken at 0 ms, before any advance.
            if (step > 0) clock.advance(70);
            seen.push_back(paperdoll->getCurrentAnimationPhase());
        }
        EXPECT_EQ(seen, c.phases);
    }
    EXPECT_EQ(Paperdoll(1, 0).getCurrentAnimationPhase(), 0) << "no thing type";
}

// The animators and the frame clock rule would divide by the speed; a speed of 0 stands them still instead.
TEST_F(PaperdollPhases, ASpeedOfNothingHoldsEveryRuleAtTheFirstPhase)
{
    // Each pair is moving and idle phases. With the type always animating, they pick the idle
    // animator, the moving animator and the frame clock in turn.
    const std::vector<std::pair<int, int>> animators = {{0, 4}, {4, 0}, {0, 0}};
    for (const auto& [moving, idle] : animators) {
        SCOPED_TRACE(testing::Message() << moving << " moving, " << idle << " idle phases");
        ManualClock clock;
        const PaperdollPtr paperdoll = paperdollOf(creatureType(moving, idle, true));
        paperdoll->setSpeed(0.0f);
        // Six readings reach 350 ms, enough for a 100 ms animator at normal speed to have left
        // phase 0.
        for (int step = 0; step < 6; ++step) {
            EXPECT_EQ(paperdoll->getCurrentAnimationPhase(), 0);
            clock.advance(70);
        }
    }
}

TEST_F(PaperdollPhases, AClonesTimerRunsOnFromTheSourcesAndItSharesTheScriptFields)
{
    ManualClock clock;
    const PaperdollPtr source = paperdollOf(creatureType(4, 0, true));
    source->setHeadColor(9);
    source->setAddons(2);
    source->setMountDirOffset(3, 1, 2, false);
    g_lua.pushObject(source);
    g_lua.setGlobal("source");
    // The field is set before the clone is made, and the one at the end after it, so both
    // directions of sharing are covered.
    run("source.onAttach = function() end");
    clock.advance(250);
    const PaperdollPtr copy = source->clone();
    clock.advance(10);
    EXPECT_NE(copy, source);
    // The copy is only 10 ms old; a timer of its own would still show phase 0. Running on from the
    // source, 260 ms falls in the third phase of 100 ms.
    EXPECT_EQ(copy->getCurrentAnimationPhase(), 2) << "260 ms into the source's timer";
    EXPECT_EQ(copy->getHeadColor(), 9);
    EXPECT_EQ(copy->getAddons(), 2u);
    EXPECT_EQ(copy->getThingType(), source->getThingType());
    EXPECT_FALSE(copy->getDirectionOffset(3, true).onTop);
    EXPECT_TRUE(copy->hasLuaField("onAttach"));
    g_lua.pushObject(copy);
    g_lua.setGlobal("copy");
    run("source.mark = 5");
    // The mark was written to the source after cloning. The copy sees it because both use one
    // field table, so a script changing a field on either changes it for both.
    EXPECT_EQ(eval("copy.mark"), "5");
    // Drops the globals so that Lua no longer refers to either paperdoll when the test ends.
    run("source = nil copy = nil");
}

// The script functions reach the native settings with the Lua types the scripts pass.
TEST_F(PaperdollPhases, AScriptSetsAPaperdollUp)
{
    // Speed 3 is cut to 2.55. setColor writes all four channels and the legs are then set alone,
    // giving 7/7/9/7. Addons 1 and 4 less 1 leave 4, so asking for 5 fails. After the reset,
    // drawing on the interface is allowed again and the id is still 30.
    run(R"(
        trail = {}
        local p = g_paperdolls.register(30, 0)
        p:setSpeed(3) p:setOpacity(0.5) p:setColor(7) p:setLegsColor(9) p:setAddons(1) p:setAddon(4)
        p:removeAddon(1) p:setCanDrawOnUI(false) p:setPriority(3)
        trail[#trail + 1] = string.format('%.2f', p:getSpeed())
        trail[#trail + 1] = p:getHeadColor() .. '/' .. p:getBodyColor() .. '/' .. p:getLegsColor() .. '/' .. p:getFeetColor()
        trail[#trail + 1] = tostring(p:hasAddon(4)) .. '/' .. tostring(p:hasAddon(5)) .. '/' .. tostring(p:canDrawOnUI())
        p:setColorByOutfit({type = 1, head = 11, body = 12, legs = 13, feet = 14})
        trail[#trail + 1] = p:getHeadColor() .. '/' .. p:getBodyColor() .. '/' .. p:getLegsColor() .. '/' .. p:getFeetColor()
        p:setOffset(-3, 4) p:setMountDirOffset(2, 5, -6, false) p:setOnTopByDir(1, false)
        p:setUseMountPattern(true) p:setShowOnMount(false) p:setSizeFactor(1.5) p:setShader('none')
        p:reset()
        trail[#trail + 1] = tostring(p:canDrawOnUI()) .. '/' .. p:getId()
    )");
    EXPECT_EQ(trail(), "2.55 7/7/9/7 true/false/false 11/12/13/14 true/30");
    // The registry hands back the paperdoll that the script configured, so its settings can be
    // read natively.
    const PaperdollPtr paperdoll = g_paperdolls.getById(30);
    EXPECT_EQ(paperdoll->getPriority(), 3);
    EXPECT_TRUE(paperdoll->isUsingMountPattern());
    EXPECT_FALSE(paperdoll->isShownOnMount());
    EXPECT_EQ(paperdoll->getShader(), nullptr);
    // The registry is global, so id 30 would otherwise still be taken for later tests.
    g_paperdolls.clear();
}

} // namespace
