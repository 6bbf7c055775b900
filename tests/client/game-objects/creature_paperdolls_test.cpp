/*
 * Checks how a creature keeps its paperdolls: their order by priority, when their handlers run,
 * what is shared with the registry, and how they turn. SetUp fills the global registry and defines
 * script helpers; the tests mostly attach clones made by doll() and read the order back with
 * order() or the handlers' reports from the trail. Attach reports need a pump() first, while
 * detach reports are there at once.
 */
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/paperdollmanager.h"
#include "creaturetesting.h"

#include <gtest/gtest.h>

namespace {

// A creature with the registry's paperdolls 1 to 4 of the walker look, whose script handlers write their
// paperdoll's id and priority into the trail.
class CreaturePaperdolls : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        for (uint16_t id = 1; id <= 4; ++id)
            g_paperdolls.registerPaperdoll(id, looks::kWalker);
        m_creature = std::make_shared<Creature>();
        setGlobal("creature", m_creature);
        // doll() clones the registered paperdoll, so the priority and handlers it sets stay with
        // that one copy, and two dolls of one id can differ. order() lists the ids as the creature
        // stores them.
        run(R"(
            trail = {}
            function doll(id, priority)
                local p = g_paperdolls.getById(id):clone()
                p:setPriority(priority)
                p.onAttach = function(self, c) trail[#trail + 1] = 'attach' .. self:getId() .. '@' .. c:getId() end
                p.onDetach = function(self, c) trail[#trail + 1] = 'detach' .. self:getId() .. '@' .. c:getId() end
                return p
            end
            function order()
                local ids = {}
                for _, p in ipairs(creature:getPaperdolls()) do ids[#ids + 1] = p:getId() end
                return table.concat(ids, ' ')
            end
        )");
        // The handlers read the id when they run, so their reports end in "@9".
        m_creature->setId(9);
    }
    void TearDown() override
    {
        // The script global also holds the creature. Clearing it and collecting garbage first lets
        // the reset below drop the last reference, before the registry is emptied and the base
        // fixture ends.
        run("creature = nil collectgarbage()");
        m_creature.reset();
        g_paperdolls.clear();
        CreatureTest::TearDown();
    }

    CreaturePtr m_creature;
};

TEST_F(CreaturePaperdolls, EqualPrioritiesKeepTheirAttachOrderAfterLowerOnes)
{
    // The list is sorted by rising priority, and a newcomer goes behind its equals: 1 has priority
    // 2, 2 goes before it with priority 1, and 3 with priority 2 lands behind 1, which gives "2 1
    // 3".
    run("creature:attachPaperdoll(doll(1, 2)) creature:attachPaperdoll(doll(2, 1)) creature:attachPaperdoll(doll(3, 2))");
    EXPECT_EQ(eval("order()"), "2 1 3");
    // Priority 0 puts 4 in front of all others; attaching nil changes nothing.
    run("creature:attachPaperdoll(doll(4, 0)) creature:attachPaperdoll(nil)");
    EXPECT_EQ(eval("order()"), "4 2 1 3");
    EXPECT_EQ(eval("creature:getPaperdollById(3):getId()"), "3");
    EXPECT_EQ(eval("creature:getPaperdollById(7)"), "nil");
    EXPECT_TRUE(m_creature->hasPaperdoll(1));
    EXPECT_FALSE(m_creature->hasPaperdoll(7));
}

// The attach handler runs on a later dispatcher pass, the detach handler inside the call that detaches.
TEST_F(CreaturePaperdolls, AttachIsToldAfterAPollAndDetachAtOnce)
{
    run("creature:attachPaperdoll(doll(1, 1)) creature:attachPaperdoll(doll(2, 3))");
    EXPECT_EQ(trail(), "");
    pump();
    EXPECT_EQ(trail(), "attach1@9 attach2@9");
    clearTrail();

    // The trail's length is read in the same expression, without a pump, so the 1 shows that the
    // handler ran inside the detach call. A second detach of the same id returns false and reports
    // nothing.
    EXPECT_EQ(eval("tostring(creature:detachPaperdollById(1)) .. ' ' .. #trail"), "true 1");
    EXPECT_EQ(eval("tostring(creature:detachPaperdollById(1))"), "false");
    EXPECT_EQ(trail(), "detach1@9");
    clearTrail();

    // Doll 2 of priority 3 is still attached, so 3 with priority 1 goes before it. Clearing
    // detaches in list order, hence 3 before 2.
    run("creature:attachPaperdoll(doll(3, 1))");
    pump();
    clearTrail();
    run("creature:clearPaperdolls()");
    EXPECT_EQ(trail(), "detach3@9 detach2@9");
    EXPECT_EQ(eval("#creature:getPaperdolls()"), "0");
}

TEST_F(CreaturePaperdolls, DetachingBySlotTakesEveryPaperdollOfThatPriority)
{
    run("creature:attachPaperdoll(doll(1, 2)) creature:attachPaperdoll(doll(2, 1)) creature:attachPaperdoll(doll(3, 2))");
    // Two paperdolls of one id: detaching by id takes the first only.
    run("creature:attachPaperdoll(doll(2, 5))");
    pump();
    clearTrail();
    // A slot is a priority here. The list is 2, 1, 3, 2 with priorities 1, 2, 2, 5, so slot 2
    // takes 1 and 3 and leaves both dolls of id 2. Detaching id 2 then takes the one of priority
    // 1, and the one of priority 5 remains.
    EXPECT_TRUE(m_creature->detachPaperdollBySlot(2));
    EXPECT_EQ(trail(), "detach1@9 detach3@9");
    EXPECT_EQ(eval("order()"), "2 2");
    EXPECT_FALSE(m_creature->detachPaperdollBySlot(2));
    EXPECT_TRUE(m_creature->detachPaperdollById(2));
    EXPECT_EQ(m_creature->getPaperdolls().size(), 1u);
    EXPECT_EQ(m_creature->getPaperdolls()[0]->getPriority(), 5);
}

// The registry hands out its own object: a creature that attached it sees every later change to it.
TEST_F(CreaturePaperdolls, TheRegisteredObjectIsSharedUntilCloned)
{
    run("shared = g_paperdolls.getById(1) creature:attachPaperdoll(shared)");
    EXPECT_EQ(eval("g_paperdolls.getById(1) == shared"), "true");
    run("g_paperdolls.getById(1):setHeadColor(77)");
    EXPECT_EQ(m_creature->getPaperdollById(1)->getHeadColor(), 77);
    // A clone is a separate object: its head colour 5 leaves the shared 77 as it was.
    run("copy = shared:clone() copy:setHeadColor(5)");
    EXPECT_EQ(eval("shared:getHeadColor() .. ' ' .. copy:getHeadColor()"), "77 5");
    // Releases the script's references, so that the globals do not keep the paperdolls beyond this
    // test.
    run("shared = nil copy = nil");
}

TEST_F(CreaturePaperdolls, PaperdollsTurnWithTheCreatureByItsSpriteColumn)
{
    const PaperdollPtr typed = g_paperdolls.getById(1)->clone();
    // A look of 0 gives a paperdoll without a thing type.
    g_paperdolls.registerPaperdoll(10, 0);
    const PaperdollPtr untyped = g_paperdolls.getById(10)->clone();
    // Set before attaching, so that West can only come from the attach itself and not from a later
    // turn.
    m_creature->setDirection(Mwk::SouthWest);
    // Attaching takes the creature's column, with or without a type.
    m_creature->attachPaperdoll(typed);
    m_creature->attachPaperdoll(untyped);
    EXPECT_EQ(typed->getDirection(), Mwk::West);
    EXPECT_EQ(untyped->getDirection(), Mwk::West);

    // Diagonals turn the paperdoll to their side, east or west. The invalid direction comes last
    // and must keep the West left by NorthWest.
    const std::vector<std::pair<Mwk::Direction, Mwk::Direction>> columns = {
        {Mwk::North, Mwk::North},    {Mwk::East, Mwk::East},          {Mwk::South, Mwk::South},
        {Mwk::West, Mwk::West},      {Mwk::NorthEast, Mwk::East},     {Mwk::SouthEast, Mwk::East},
        {Mwk::SouthWest, Mwk::West}, {Mwk::NorthWest, Mwk::West},     {Mwk::InvalidDirection, Mwk::West},
    };
    for (const auto& [direction, column] : columns) {
        SCOPED_TRACE(static_cast<int>(direction));
        m_creature->setDirection(direction);
        EXPECT_EQ(typed->getDirection(), column);
    }
    // One without a type has nothing to turn.
    EXPECT_EQ(untyped->getDirection(), Mwk::West);
}

} // namespace
