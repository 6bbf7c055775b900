/*
 * Checks lines of sight at two levels: the walk that hands the squares of a line to a callback,
 * and the map's own answers about whether sight or a look is possible. The first tests pin the
 * exact squares and their order, the later ones place walls and common items and see which of them
 * block. A missing tile lets a line through, but a look needs a tile.
 */
#include "client/map/map.h"
#include "client/map/sightline.h"
#include "client/map/tiletesting.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Squares = std::vector<std::pair<int64_t, int64_t>>;

// The squares a line of sight reads, in order.
Squares walked(SightSquare start, SightSquare target)
{
    Squares squares;
    // Returning true asks for the next square, so the walk runs on to its target.
    walkSightLine(start, target, [&squares](SightSquare square) {
        squares.emplace_back(square.x, square.y);
        return true;
    });
    return squares;
}

// From (0, 0) to (4, 2) the line is at y 0.5 for x 1 and at 1.5 for x 3. Both ties go to the
// start's side, giving (1, 0) and (3, 1). When start and target are the same, no square is read.
TEST(SightLine, ReadsTheSquaresNearestTheLineTheStartExcluded)
{
    struct Case
    {
        SightSquare start;
        SightSquare target;
        Squares squares;
    };
    const std::vector<Case> cases = {
        {{100, 100}, {103, 100}, {{101, 100}, {102, 100}, {103, 100}}},
        {{103, 100}, {100, 100}, {{102, 100}, {101, 100}, {100, 100}}},
        {{5, 5}, {5, 2}, {{5, 4}, {5, 3}, {5, 2}}},
        {{0, 0}, {3, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        {{3, 0}, {0, 3}, {{2, 1}, {1, 2}, {0, 3}}},
        // Half a square off the line at most: y = x / 2.
        {{0, 0}, {4, 2}, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {{7, 7}, {7, 7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::pair(c.start.x, c.start.y)) + " to " +
                     testing::PrintToString(std::pair(c.target.x, c.target.y)));
        EXPECT_EQ(walked(c.start, c.target), c.squares);
    }
}

// The product is 2,600,000,000, above the 2,147,483,647 that a signed 32-bit number holds. The
// points checked are (13, 8), (32500, 20000) and (64987, 39992): one by each end and one in the
// middle.
TEST(SightLine, CrossesTheWholeMapOnItsExactLine)
{
    // The measure's products reach 65,000 x 40,000, past 32 bits; every multiple of (13, 8) lies on the line.
    const Squares squares = walked({0, 0}, {65000, 40000});
    ASSERT_FALSE(squares.empty());
    EXPECT_EQ(squares.back(), (std::pair<int64_t, int64_t>(65000, 40000)));
    for (int64_t k : {1, 2500, 4999})
        EXPECT_NE(std::find(squares.begin(), squares.end(), std::pair(13 * k, 8 * k)), squares.end()) << k;
}

class MapSightTest : public TileTest
{
public:
    static void put(const Position& position, ThingTypePtr type)
    {
        g_map.getOrCreateTile(position)->addThing(std::make_shared<TestItem>("thing", std::move(type)), -1);
    }
    static ThingTypePtr wall() { return makeType(ThingCategoryItem, bits({ThingFlagAttrBlockProjectile})); }
};

// The start is not read but the target is, so a wall on a blocks the way from b to a and not from
// a to b. Going down, the line is walked on the upper floor and then drops at the target's square.
// There a common item is enough to block, except on the target's own floor.
TEST_F(MapSightTest, ALineIsClearUnlessAProjectileBlockerStandsOnItOrAnythingOnTheFloorsBetween)
{
    struct Case
    {
        std::string name;
        Position from;
        Position to;
        std::vector<std::pair<Position, ThingTypePtr>> things;
        bool clear;
    };
    const Position a{100, 100, 7};
    const Position b{103, 100, 7};
    const std::vector<Case> cases = {
        {"the same square", a, a, {{a, wall()}}, true},
        {"nothing on the way", a, b, {}, true},
        {"a common item on the way", a, b, {{{101, 100, 7}, kinds::common()}}, true},
        {"a wall on the first square", a, b, {{{101, 100, 7}, wall()}}, false},
        {"a wall on the second square", a, b, {{{102, 100, 7}, wall()}}, false},
        {"a wall on the target", a, b, {{b, wall()}}, false},
        {"a wall on the start", a, b, {{a, wall()}}, true},
        {"a wall past the target", a, b, {{{104, 100, 7}, wall()}}, true},
        {"a wall beside the line", a, b, {{{102, 101, 7}, wall()}}, true},
        {"the other way, a wall on the target", b, a, {{a, wall()}}, false},
        {"a wall on the target's square one floor up", a, b, {{{103, 100, 6}, wall()}}, true},
        {"down a floor, a thing on the upper square", {100, 100, 6}, a, {{{100, 100, 6}, kinds::common()}}, false},
        {"up a floor, a thing on the upper square", a, {100, 100, 6}, {{{100, 100, 6}, kinds::common()}}, false},
        {"down a floor, a thing on the lower square", {100, 100, 6}, a, {{a, wall()}}, true},
        {"down two floors, a thing between", {100, 100, 5}, a, {{{100, 100, 6}, kinds::common()}}, false},
        {"down a floor, the line on the upper floor blocked", {98, 100, 6}, a, {{{99, 100, 6}, wall()}}, false},
        {"down a floor, a wall on the lower floor's way", {98, 100, 6}, a, {{{99, 100, 7}, wall()}}, true},
        {"an empty tile between the floors", {100, 100, 5}, a, {{{100, 100, 6}, nullptr}}, true},
        {"off the map", {-1, 100, 7}, a, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.clean();
        for (const auto& [position, type] : c.things) {
            // A null type stands for a tile with nothing on it, which must not block between
            // floors as a common item does.
            if (type)
                put(position, type);
            else
                g_map.createTile(position);
        }
        EXPECT_EQ(g_map.isSightClear(c.from, c.to), c.clear);
    }
}

// There are no tiles along the way at first, and the sight is clear. The wall then stands at the
// exact middle of the line, so both directions have to read its square.
TEST_F(MapSightTest, FarApartSquaresAreJudgedOnTheirExactLine)
{
    const Position from{0, 0, 7};
    const Position to{65000, 40000, 7};
    EXPECT_TRUE(g_map.isSightClear(from, to));
    put(Position{32500, 20000, 7}, wall());
    EXPECT_FALSE(g_map.isSightClear(from, to));
    EXPECT_FALSE(g_map.isSightClear(to, from));
}

// A square without a tile and one beyond the map's 65535 both give false. A common item leaves the
// look possible, and a wall added to the same tile ends it.
TEST_F(MapSightTest, LookingNeedsATileThatDoesNotBlockProjectiles)
{
    EXPECT_FALSE(g_map.isLookPossible(Position{101, 100, 7}));
    EXPECT_FALSE(g_map.isLookPossible(Position{70000, 100, 7}));
    EXPECT_TRUE(g_map.isLookPossible(kTilePos));
    put(kTilePos, kinds::common());
    EXPECT_TRUE(g_map.isLookPossible(kTilePos));
    put(kTilePos, wall());
    EXPECT_FALSE(g_map.isLookPossible(kTilePos));
}

} // namespace
