/*
 * Checks the synthetic map generator: one seed gives one layout, and the counts and lists it
 * returns agree with the tiles, items and creatures found on the map. The map is shared state, so
 * the test that generates more than once cleans it in between.
 */
#include "client/map/map.h"
#include "client/map/tiletesting.h"
#include "support/syntheticmap.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class SyntheticMapTest : public TileTest
{
public:
    // Makes 20 x 12 squares on each of the floors 7 and 8, 480 in all.
    static constexpr SyntheticMapShape kShape{.origin = {1000, 2000, 7},
                                              .width = 20,
                                              .height = 12,
                                              .floors = 2,
                                              .seed = 5,
                                              .wallsPerHundred = 20,
                                              .creaturesPerHundred = 10,
                                              .effectsPerHundred = 10,
                                              .maxStackedItems = 3};

    // The ids of every square's stack, square by square, and its effects' count.
    static std::string layout(const SyntheticMapShape& shape)
    {
        // Creatures are written as 0, so the text does not depend on their ids. A missing tile
        // ends the text early with a word that the test looks for.
        std::string text;
        for (int floor = 0; floor < shape.floors; ++floor)
            for (int dy = 0; dy < shape.height; ++dy)
                for (int dx = 0; dx < shape.width; ++dx) {
                    const TilePtr& square = g_map.getTile(shape.origin.translated(dx, dy, floor));
                    if (!square) return text + " missing";
                    for (const ThingPtr& thing : square->getThings())
                        text += std::to_string(thing->isCreature() ? 0 : thing->getId()) + ",";
                    text += square->getEffect(1) ? "e;" : ";";
                }
        return text;
    }
};

TEST_F(SyntheticMapTest, OneSeedMakesOneMap)
{
    generateSyntheticMap(kShape);
    const std::string first = layout(kShape);
    g_map.clean();
    generateSyntheticMap(kShape);
    EXPECT_EQ(layout(kShape), first);

    g_map.clean();
    SyntheticMapShape other = kShape;
    other.seed = 6;
    generateSyntheticMap(other);
    EXPECT_NE(layout(other), first);
    // Two layouts cut short at the same gap would compare equal, so the text must also be whole.
    EXPECT_EQ(first.find("missing"), std::string::npos);
}

TEST_F(SyntheticMapTest, EverySquareStandsOnAGroundUnderAWallOrAStack)
{
    const SyntheticMap made = generateSyntheticMap(kShape);
    ASSERT_EQ(made.tiles, 480u);
    // The fixture's own tile lies outside the shape.
    EXPECT_EQ(g_map.getTiles(7).size() + g_map.getTiles(8).size(), made.tiles + 1);

    size_t items = 0;
    size_t walls = 0;
    for (int z : {7, 8})
        for (const TilePtr& square : g_map.getTiles(static_cast<int8_t>(z))) {
            if (square == tile) continue;
            ASSERT_TRUE(square->getGround()) << square->getPosition().x << "," << square->getPosition().y;
            const auto stack = square->getItems();
            items += stack.size();
            // The ground is item 0, so a wall is item 1. Stacked items start at 1, or at 2 where
            // there is a wall, and there the size check allows none.
            const bool walled = stack.size() > 1 && stack[1]->getId() == kSyntheticWallId;
            walls += walled;
            if (walled) {
                EXPECT_EQ(stack.size(), 2u);
            }
            for (size_t height = walled ? 2 : 1; height < stack.size(); ++height)
                EXPECT_GE(stack[height]->getId(), kFirstStackedItemId);
            // Asked with true, the tile leaves creatures out of account, so the wall alone
            // decides, even on squares where a creature stands.
            EXPECT_EQ(square->isWalkable(true), !walled);
        }
    EXPECT_EQ(items, made.items);
    // A fifth of 480 squares, give or take what a seed may do.
    EXPECT_GT(walls, 50u);
    EXPECT_LT(walls, 150u);

    // With empty lists the loop below would pass without checking anything.
    ASSERT_FALSE(made.creatures.empty());
    ASSERT_FALSE(made.effects.empty());
    for (const CreaturePtr& creature : made.creatures) {
        EXPECT_EQ(g_map.getCreatureById(creature->getId()), creature);
        EXPECT_EQ(creature->getTile()->getTopCreature(), creature);
    }
}

} // namespace
