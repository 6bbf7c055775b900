/*
 * Checks Position's arithmetic and the free functions for angle and direction. North is towards
 * smaller y, east towards larger x, and up towards smaller z, with floor 0 at the top. Moves that
 * could leave the map report it by returning false and must leave the position untouched, which
 * the tests check by comparing the whole position afterwards.
 */
#include "client/game-objects/position.h"
#include "client/game/gameconfig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <unordered_set>
#include <vector>

namespace {

TEST(Positions, OnlyPlacesInsideTheEdgesAndFloorsAreOnTheMap)
{
    // The floor cases below are written for 15 as the deepest floor; another configuration would
    // make them meaningless, so the test stops here.
    ASSERT_EQ(g_gameConfig.getMapMaxZ(), 15);
    struct Case
    {
        Position position;
        bool onMap;
    };
    // The coordinate 65535 is already off the map in x and y, so 65534 is the last column and row.
    const std::vector<Case> cases = {
        {{0, 0, 0}, true},
        {{65534, 65534, 15}, true},
        {{65535, 0, 0}, false},
        {{0, 65535, 0}, false},
        {{0, 0, 16}, false},
        // One step left of the edge is a position of its own, which the map refuses.
        {Position{0, 5, 7}.translated(-1, 0), false},
        {Position{5, 0, 7}.translatedToDirection(Mwk::North), false},
        {Position{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << "," << int{c.position.z});
        EXPECT_EQ(c.position.isMapPosition(), c.onMap);
    }
    // isValid asks less than isMapPosition: a default position moved by one step passes it. Code
    // that needs a real square has to ask isMapPosition.
    EXPECT_TRUE(Position{}.translated(-1, 0).isValid());
}

TEST(Positions, StepsInEveryDirection)
{
    const Position from{100, 100, 7};
    struct Case
    {
        int direction;
        Position expected;
    };
    // The last two rows are no directions at all, and the step then returns the position it
    // started from.
    const std::vector<Case> cases = {
        {Mwk::North, {100, 99, 7}},     {Mwk::East, {101, 100, 7}},
        {Mwk::South, {100, 101, 7}},    {Mwk::West, {99, 100, 7}},
        {Mwk::NorthEast, {101, 99, 7}}, {Mwk::SouthEast, {101, 101, 7}},
        {Mwk::SouthWest, {99, 101, 7}}, {Mwk::NorthWest, {99, 99, 7}},
        {Mwk::InvalidDirection, from},  {200, from},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(from.translatedToDirection(static_cast<Mwk::Direction>(c.direction)), c.expected);
    }
}

TEST(Positions, FloorsUpStopAtTheMapsFloors)
{
    struct Case
    {
        uint8_t z;
        int n;
        bool moved;
        uint8_t expectedZ;
    };
    // The floor becomes z - n and must stay in 0 to 15. 7 up 7 is 0 and allowed, 7 up 8 would be
    // -1 and is refused, and a negative n goes down, so 15 up -1 would be 16.
    const std::vector<Case> cases = {
        {0, 1, false, 0}, {7, 2, true, 5}, {15, -1, false, 15}, {14, -1, true, 15}, {7, 7, true, 0}, {7, 8, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.z} << " up " << c.n);
        Position position{10, 10, c.z};
        EXPECT_EQ(position.up(c.n), c.moved);
        EXPECT_EQ(position, (Position{10, 10, c.expectedZ}));
    }
}

TEST(Positions, CoverageFollowsTheDiagonalAndStaysOnTheMap)
{
    struct Case
    {
        Position from;
        bool up;
        int n;
        bool moved;
        Position expected;
    };
    // Covering upwards adds n to x and y and takes it from z; downwards is the reverse. The
    // coordinate limit is what the number can hold, so 65534 may go to 65535 although
    // isMapPosition refuses that column, while 65535 up and 0 down would wrap and are refused.
    const std::vector<Case> cases = {
        {{100, 100, 7}, true, 1, true, {101, 101, 6}},      {{100, 100, 7}, false, 2, true, {98, 98, 9}},
        {{100, 100, 0}, true, 1, false, {100, 100, 0}},     {{100, 100, 15}, false, 1, false, {100, 100, 15}},
        {{65535, 100, 7}, true, 1, false, {65535, 100, 7}}, {{65534, 100, 7}, true, 1, true, {65535, 101, 6}},
        {{0, 100, 7}, false, 1, false, {0, 100, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << int{c.from.z}
                                        << (c.up ? " up " : " down ") << c.n);
        Position position = c.from;
        EXPECT_EQ(c.up ? position.coveredUp(c.n) : position.coveredDown(c.n), c.moved);
        EXPECT_EQ(position, c.expected);
    }
}

TEST(Positions, OrderedByFloorThenRowThenColumnAndHashedApart)
{
    // The larger x and y of the first position do not count, since the floor decides before them.
    EXPECT_LT((Position{9, 9, 6}), (Position{0, 0, 7}));
    EXPECT_LT((Position{9, 0, 7}), (Position{0, 1, 7}));
    EXPECT_LT((Position{0, 1, 7}), (Position{1, 1, 7}));
    EXPECT_FALSE((Position{1, 1, 7}) < (Position{1, 1, 7}));
    // (2 * 8192 + 3) * 16 + 4 is 262196. The factor 16 leaves room for the floors 0 to 15 beneath
    // the row.
    EXPECT_EQ(std::hash<Position>{}(Position{2, 3, 4}), (2u * 8192 + 3) * 16 + 4);
    // Four entries with one repeated; the same square on another floor counts apart.
    const std::unordered_set<Position> set = {{1, 2, 7}, {2, 1, 7}, {1, 2, 8}, {1, 2, 7}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(Positions, DirectionsByTheEightSectorsOfTheAngle)
{
    const Position from{100, 100, 7};
    struct Case
    {
        int dx, dy;
        Mwk::Direction expected;
    };
    // Each direction owns 45 degrees centred on it, so East runs from 337.5 to 22.5. That puts 2
    // right and 1 up (26.6) in NorthEast, 3 right and 1 up (18.4) in East, and 2 right and 1 down
    // (333.4) in SouthEast.
    const std::vector<Case> cases = {
        {1, 0, Mwk::East},
        {1, -1, Mwk::NorthEast},
        {0, -1, Mwk::North},
        {-1, -1, Mwk::NorthWest},
        {-1, 0, Mwk::West},
        {-1, 1, Mwk::SouthWest},
        {0, 1, Mwk::South},
        {1, 1, Mwk::SouthEast},
        // Near the sector edges: 2 right and 1 up is 26.6 degrees, 5 right and 1 down 348.7 degrees.
        {2, -1, Mwk::NorthEast},
        {3, -1, Mwk::East},
        {5, 1, Mwk::East},
        {2, 1, Mwk::SouthEast},
        // The same square answers the angle -1, which reads as East.
        {0, 0, Mwk::East},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(getDirectionFromPos(from, from.translated(c.dx, c.dy)), c.expected);
    }
}

TEST(Positions, AnglesGrowCounterClockwiseFromEast)
{
    const Position from{100, 100, 7};
    // Real angles lie between 0 and a full turn, so -1 cannot be mistaken for one. Callers have to
    // check for it before using the result as an angle.
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, from), -1.0);
    // Only x and y count.
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, Position{100, 100, 3}), -1.0);
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, {101, 100, 7}), 0.0);
    // North has the smaller y, so y is turned round to make the angle grow counter-clockwise on
    // the screen.
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, {100, 99, 7}), M_PI / 2);
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, {99, 100, 7}), M_PI);
    // South is negative from atan2 and takes the single-precision full turn.
    EXPECT_DOUBLE_EQ(getAngleFromPos(from, {100, 101, 7}), -M_PI / 2 + 6.2831854820251465);
}

} // namespace
