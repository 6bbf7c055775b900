/*
 * Checks the flood that g_map.findEveryPath spreads from a start square. The result maps "x,y,z"
 * keys to cost, steps, direction and the key of the square before, so routes are read backwards
 * from their end. Tests lay squares either as remembered minimap tiles around kFar or as live
 * ground around kCentre, run the flood with text options and look up entries or count them. The
 * last test makes the same call from Lua.
 */
#include "client/game/luavaluecasts_game.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/stdext/cast.h"
#include "pathfindingtesting.h"
#include "support/minimapgrid.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

namespace {

using Options = std::map<std::string, std::string>;
using Entry = std::tuple<int, int, int, std::string>;
using Flood = std::map<std::string, Entry>;

class EveryPathTest : public PathFindingTest
{
public:
    // A field of remembered tiles around `centre`, away from the live map: seen, ground speed 100.
    static void openField(const Position& centre, int radius)
    {
        // A square of 2 * radius + 1 tiles a side. The last value, 10, is the speed in tens, hence
        // the 100 that a straight step costs.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                remember(centre.translated(dx, dy), {MinimapTileWasSeen, 255, 10});
    }
    static int maxSteps(const Flood& flood)
    {
        int most = 0;
        for (const auto& [key, entry] : flood)
            most = std::max(most, std::get<1>(entry));
        return most;
    }
    static std::string text(const Position& position) { return position.toString(); }
};

TEST_F(EveryPathTest, NoDistanceGivesOnlyTheStart)
{
    openField(kFar, 2);
    // The start has no direction, -1, and an empty predecessor; walking a route backwards ends on
    // that empty text.
    EXPECT_EQ(g_map.findEveryPath(kFar, 0, {}), (Flood{{text(kFar), {0, 0, -1, ""}}}));
}

TEST_F(EveryPathTest, EntriesCarryCostStepsDirectionAndPredecessor)
{
    groundArea({98, 98, 7}, {104, 102, 7});
    const Flood flood = g_map.findEveryPath(kCentre, 2, {});
    EXPECT_EQ(flood.at("101,100,7"), (Entry{100, 1, Mwk::East, "100,100,7"}));
    EXPECT_EQ(flood.at("99,101,7"), (Entry{200, 2, Mwk::South, "99,100,7"})) << "two straight steps beat a diagonal";
    EXPECT_EQ(flood.at("102,100,7"), (Entry{200, 2, Mwk::East, "101,100,7"}));
    // The diagonal costs 300 on top of the 100 for 101,100,7. Three straight steps would cost 300
    // in all but exceed the limit of 2.
    EXPECT_EQ(flood.at("102,101,7"), (Entry{400, 2, Mwk::SouthEast, "101,100,7"}))
        << "the cheaper three-step route lies beyond the maximum distance";
    // A corner looks two diagonals away, but 101,101,7 is kept as two straight steps for 200
    // instead of one diagonal for 300. Its two steps use up the distance, so nothing goes on from
    // there.
    EXPECT_EQ(flood.size(), 21u) << "the 5 x 5 square around the start but its corners";
    EXPECT_EQ(maxSteps(flood), 2) << "never past the maximum distance";
}

TEST_F(EveryPathTest, PredecessorsRebuildTheCheapestRoutes)
{
    // Walls and ground speeds of 100 to 300 at random; every route the flood reports must add up.
    fillMinimapGrid({.origin = {1000, 1000, 7}, .width = 24, .height = 24, .seed = 7, .wallsPerHundred = 25});
    const Position start{1012, 1012, 7};
    // The random field may have put a wall on the start, so the tile is written over.
    remember(start, {MinimapTileWasSeen, 255, 10});
    const Flood flood = g_map.findEveryPath(start, 30, {});
    // Guards against a start walled in by chance, which would leave the loops below little to
    // check.
    ASSERT_GT(flood.size(), 100u);
    for (const auto& [key, entry] : flood) {
        SCOPED_TRACE(key);
        std::string at = key;
        double cost = 0;
        int steps = 0;
        while (!std::get<3>(flood.at(at)).empty()) {
            const std::vector<int> here = stdext::split<int>(at, ",");
            const std::string& previous = std::get<3>(flood.at(at));
            const std::vector<int> from = stdext::split<int>(previous, ",");
            const bool diagonal = here[0] != from[0] && here[1] != from[1];
            const Position position{here[0], here[1], 7};
            // A step costs the ground of the square it enters, three times as much on a diagonal:
            // speed 20 gives 200 or 600. The start's own ground is not counted.
            cost += g_minimap.getTile(position).speed * 10.0 * (diagonal ? 3 : 1);
            EXPECT_EQ(std::get<2>(flood.at(at)), directionOfStep(here[0] - from[0], here[1] - from[1]));
            ++steps;
            at = previous;
            // Also ends the walk if predecessors ever formed a circle.
            ASSERT_LE(steps, 30);
        }
        EXPECT_EQ(std::get<0>(entry), static_cast<int>(cost));
        EXPECT_EQ(std::get<1>(entry), steps);
    }
    // No route is cheaper than the flood's: each neighbour pair respects the step cost.
    for (const auto& [key, entry] : flood) {
        const std::vector<int> here = stdext::split<int>(key, ",");
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const auto other = flood.find(Position{here[0] + dx, here[1] + dy, 7}.toString());
                // A neighbour already at 30 steps cannot be extended, so it sets no bound on this
                // square.
                if ((dx == 0 && dy == 0) || other == flood.end() || std::get<1>(other->second) >= 30) continue;
                const int step = g_minimap.getTile({here[0], here[1], 7}).speed * 10 * (dx != 0 && dy != 0 ? 3 : 1);
                EXPECT_LE(std::get<0>(entry), std::get<0>(other->second) + step) << key;
            }
    }
}

TEST_F(EveryPathTest, OptionsAreOnUnlessZeroOrEmpty)
{
    openField(kFar, 1);
    // Only "0" and the empty text switch an option off; "false" is a text like another and
    // switches it on.
    const struct
    {
        const char* value;
        int cost;
    } cases[] = {{"0", 100}, {"", 100}, {"false", 1}, {"1", 1}, {"yes", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Flood flood = g_map.findEveryPath(kFar, 1, {{"ignoreCost", c.value}});
        EXPECT_EQ(std::get<0>(flood.at(text(kFar.translated(1, 0)))), c.cost);
        // One step is the limit here, so the diagonal cannot be replaced by two straight steps:
        // 300 with costs, 1 without.
        EXPECT_EQ(std::get<0>(flood.at(text(kFar.translated(1, 1)))), c.cost == 1 ? 1 : 300);
    }
}

TEST_F(EveryPathTest, TheDestinationEndsTheFloodOrSetsItsReach)
{
    openField(kFar, 12);
    const Position destination = kFar.translated(3, 0);
    const std::string target = "30003,30000,7";
    // The destination lies 3 steps away. Without a margin the flood stops there; a margin key
    // makes it reach 3 + 4 = 7, and its value does not matter, since "", "0" and "2" work alike.
    // The maximum distance still cuts this to 5, and a destination without its third number leaves
    // the full 6.
    const struct
    {
        const char* name;
        Options options;
        int maxDistance;
        int reach;
    } cases[] = {
        {"no margin: stops on reaching it", {{"destination", target}, {"ignoreCost", "1"}}, 10, 3},
        {"a margin: four steps beyond", {{"destination", target}, {"ignoreCost", "1"}, {"marginMin", ""}}, 10, 7},
        {"the other margin key", {{"destination", target}, {"ignoreCost", "1"}, {"marginMax", "0"}}, 10, 7},
        {"a margin, bounded by the maximum", {{"destination", target}, {"ignoreCost", "1"}, {"marginMax", "2"}}, 5, 5},
        {"a destination of two numbers is none", {{"destination", "30003,30000"}, {"ignoreCost", "1"}}, 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Flood flood = g_map.findEveryPath(kFar, c.maxDistance, c.options);
        EXPECT_EQ(maxSteps(flood), c.reach);
        EXPECT_TRUE(flood.contains(text(destination)));
    }
    // Stopping at once leaves out some squares as cheap as the destination.
    const Flood stopped = g_map.findEveryPath(kFar, 10, cases[0].options);
    // 49 is the 7 x 7 square within three steps of the start.
    EXPECT_LT(stopped.size(), 49u);
    EXPECT_EQ(std::get<1>(stopped.at(text(destination))), 3);
}

TEST_F(EveryPathTest, StairsAndUnpathableSquaresOnlyAsTheDestination)
{
    const Position square = kFar.translated(1, 0);
    const std::string destination = square.toString();
    const MinimapTile stairs{MinimapTileWasSeen | MinimapTileNotPathable, 211, 10};
    const MinimapTile unpathable{MinimapTileWasSeen | MinimapTileNotPathable, 255, 10};
    const MinimapTile wall{MinimapTileWasSeen | MinimapTileNotWalkable, 255, 10};
    // Stairs are also marked as not pathable, so they need both options, where a plain unpathable
    // square needs one. Naming the square as the destination opens either of them but not a wall,
    // which takes ignoreNonWalkable.
    const struct
    {
        const char* name;
        MinimapTile tile;
        Options options;
        bool entered;
    } cases[] = {
        {"stairs", stairs, {}, false},
        {"stairs, stairs ignored", stairs, {{"ignoreStairs", "1"}}, false},
        {"stairs, unpathable ignored", stairs, {{"ignoreNonPathable", "1"}}, false},
        {"stairs, both ignored", stairs, {{"ignoreStairs", "1"}, {"ignoreNonPathable", "1"}}, true},
        {"stairs as the destination", stairs, {{"destination", destination}}, true},
        {"unpathable", unpathable, {}, false},
        {"unpathable, ignored", unpathable, {{"ignoreNonPathable", "1"}}, true},
        {"unpathable as the destination", unpathable, {{"destination", destination}}, true},
        {"a wall as the destination", wall, {{"destination", destination}}, false},
        {"a wall, ignored", wall, {{"ignoreNonWalkable", "1"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remember(kFar, {MinimapTileWasSeen, 255, 10});
        remember(square, c.tile);
        EXPECT_EQ(g_map.findEveryPath(kFar, 1, c.options).contains(destination), c.entered);
    }
}

TEST_F(EveryPathTest, ACreatureSquareIsReportedButNotCrossed)
{
    // A corridor east of the start; the creature stands on ground slower than the rest.
    for (int x = 100; x <= 104; ++x)
        ground({x, 100, 7}, x == 102 ? 150 : 100);
    // The corridor is one square wide, so 103,100,7 can be reached only across the creature.
    creature({102, 100, 7}, false);
    const struct
    {
        const char* name;
        Options options;
        bool creatureEntry;
        bool beyond;
    } cases[] = {
        {"blocked", {}, false, false},
        {"the last creature", {{"ignoreLastCreature", "1"}}, true, false},
        {"creatures ignored", {{"ignoreCreatures", "1"}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Flood flood = g_map.findEveryPath(kCentre, 5, c.options);
        EXPECT_EQ(flood.contains("102,100,7"), c.creatureEntry);
        EXPECT_EQ(flood.contains("103,100,7"), c.beyond);
    }
    // Ground of 150 would make it 250, as it does below with ignoreCreatures.
    EXPECT_EQ(g_map.findEveryPath(kCentre, 5, {{"ignoreLastCreature", "1"}}).at("102,100,7"),
              (Entry{200, 2, Mwk::East, "101,100,7"}))
        << "100 above the square it was reached from, not its ground's cost";
    EXPECT_EQ(std::get<0>(g_map.findEveryPath(kCentre, 5, {{"ignoreCreatures", "1"}}).at("102,100,7")), 250);
}

TEST_F(EveryPathTest, OnlyVisibleTilesMakesTheRestUnseenAndSlow)
{
    openField(kFar, 1);
    // The first option turns remembered tiles into unseen ones, and the other three let the flood
    // enter them, at 1000 instead of 100. With the first option alone, just the start is left.
    const Options crossAll{
        {"allowOnlyVisibleTiles", "1"}, {"allowUnseen", "1"}, {"ignoreNonPathable", "1"}, {"ignoreNonWalkable", "1"}};
    EXPECT_EQ(std::get<0>(g_map.findEveryPath(kFar, 1, crossAll).at(text(kFar.translated(1, 0)))), 1000);
    EXPECT_EQ(std::get<0>(g_map.findEveryPath(kFar, 1, {}).at(text(kFar.translated(1, 0)))), 100);
    EXPECT_EQ(g_map.findEveryPath(kFar, 1, {{"allowOnlyVisibleTiles", "1"}}).size(), 1u);

    // Inside the aware area the live tiles still count.
    groundArea({99, 99, 7}, {101, 101, 7});
    EXPECT_EQ(std::get<0>(g_map.findEveryPath(kCentre, 1, crossAll).at("101,100,7")), 100);
}

TEST_F(EveryPathTest, MaxDistanceFromLimitsTheFlood)
{
    openField(kFar, 4);
    // The limit reads x,y,z,distance. Within 1 lie the start and its four straight neighbours, as
    // diagonals are farther. Within 2 of the eastern point lie 13 squares, of which the one 4 east
    // of the start is past the maximum of 3. The last three rows set no limit and give the full 7
    // x 7 square.
    const struct
    {
        const char* name;
        std::string limit;
        size_t size;
    } cases[] = {
        {"within 1 of the start", "30000,30000,7,1", 5},
        {"within 2 of a point east, one square beyond reach", "30002,30000,7,2", 12},
        {"the invalid point", "65535,65535,255,1", 49},
        {"distance 0", "30000,30000,7,0", 49},
        {"three numbers are none", "30000,30000,7", 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g_map.findEveryPath(kFar, 3, {{"maxDistanceFrom", c.limit}, {"ignoreCost", "1"}}).size(), c.size);
    }
}

TEST_F(EveryPathTest, MalformedNumbersThrowBeforeTheSearch)
{
    openField(kFar, 1);
    // Too few numbers are ignored, as the tests above show, but a part that is not a whole number
    // throws, 7.5 included.
    for (const auto& [key, value] :
         {std::pair{"destination", "a,1,7"}, {"maxDistanceFrom", "1,2,x,4"}, {"destination", "1,2,7.5"}}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(g_map.findEveryPath(kFar, 1, {{key, value}}), stdext::cast_exception);
    }
}

TEST_F(EveryPathTest, ScriptsGetATableOfEntriesAndTheConversionError)
{
    openField(kFar, 1);
    luavalue_push(kFar);
    g_lua.setGlobal("start");
    // An entry arrives as a list counted from 1: cost, steps, direction, predecessor. pcall shows
    // that the conversion failure reaches the script as a Lua error it can catch, so the buffer
    // runs to its end.
    g_lua.runBuffer("flood = g_map.findEveryPath(start, 1, {ignoreCost = '1'})\n"
                    "east = flood['30001,30000,7']\n"
                    "summary = table.concat({east[1], east[2], east[3], east[4]}, ' ')\n"
                    "okay, failure = pcall(g_map.findEveryPath, start, 1, {destination = 'a,1,7'})",
                    "=test");
    g_lua.getGlobal("summary");
    EXPECT_EQ(g_lua.popString(), "1 1 1 30000,30000,7");
    g_lua.getGlobal("okay");
    EXPECT_FALSE(g_lua.popBoolean());
}

} // namespace
