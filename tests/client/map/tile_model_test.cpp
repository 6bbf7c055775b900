/*
 * Checks the plain bookkeeping of a tile: what a new one answers, what counts as a thing on it,
 * and how the creature flag, the creature range and the stack positions follow adding and
 * removing. Only the test about the fill has to draw, so it alone uses the drawing fixture and
 * reads the names drawn.
 */
#include "tiletesting.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using TileModelTest = TileTest;
using TileModelDrawTest = TileDrawTest;

TEST_F(TileModelTest, ANewTileHoldsNothingAndBlocksNothing)
{
    // Three squares away from the fixture's tile and not placed in the map, so nothing has touched
    // it.
    const TilePtr fresh = std::make_shared<Tile>(kTilePos.translated(3, 0));
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"isEmpty", [&] { return fresh->isEmpty(); }},
        {"no things", [&] { return fresh->getThings().empty() && fresh->getThingCount() == 0; }},
        {"no creatures", [&] { return !fresh->hasCreatures() && fresh->getCreatures().empty(); }},
        {"isLookPossible", [&] { return fresh->isLookPossible(); }},
        {"isPathable", [&] { return fresh->isPathable(); }},
        {"not selected", [&] { return !fresh->isSelected(); }},
        {"no flags", [&] { return fresh->getFlags() == 0; }},
        {"canErase", [&] { return fresh->canErase(); }},
    };
    for (const auto& [what, answer] : answers)
        EXPECT_TRUE(answer()) << what;
}

TEST_F(TileModelDrawTest, ANewTileHasNoFillOverItsThings)
{
    add("cup", kinds::common());
    EXPECT_EQ(drawn(), std::vector<std::string>{"cup"});
    // A fill of any colour would have taken the place of the cup.
    tile->setFill(Color::red);
    EXPECT_EQ(drawn(), std::vector<std::string>{});
}

// An effect is kept apart from the things: it leaves the count at 0, yet while it is there the
// tile must not be erased.
TEST_F(TileModelTest, ATileWithOnlyAnEffectIsEmptyButStays)
{
    tile->addThing(std::make_shared<TestEffect>("spark", makeType(ThingCategoryEffect, 0)), -1);
    EXPECT_TRUE(tile->isEmpty());
    EXPECT_EQ(tile->getThingCount(), 0);
    EXPECT_FALSE(tile->canErase());
}

TEST_F(TileModelTest, TheCreatureFlagAndRangeFollowTheCreaturesOfTheStack)
{
    add("ground", kinds::ground());
    const auto first = add<TestCreature>("first", kinds::outfit());
    const auto second = add<TestCreature>("second", kinds::outfit());
    add("cup", kinds::common());
    EXPECT_TRUE(tile->hasCreatures());
    EXPECT_TRUE(tile->getFlags() & TileCreature);
    // The range runs over both.
    EXPECT_EQ(tile->getCreatures().size(), 2u);

    // One creature is left, so the flag has to survive this removal and go with the next.
    ASSERT_TRUE(tile->removeThing(second));
    EXPECT_TRUE(tile->hasCreatures());
    EXPECT_EQ(tile->getTopCreature(), first);
    ASSERT_TRUE(tile->removeThing(first));
    EXPECT_FALSE(tile->hasCreatures());
    EXPECT_FALSE(tile->getFlags() & TileCreature);
    EXPECT_TRUE(tile->getCreatures().empty());
    EXPECT_EQ(tile->getTopCreature(), nullptr);
    // What is left keeps its places.
    EXPECT_EQ(stack(), (std::vector<std::string>{"ground", "cup"}));
    // With both creatures gone the cup is second in the stack, at position 1.
    EXPECT_EQ(tile->getThingStackPos(tile->getThings().back()), 1);
}

} // namespace
