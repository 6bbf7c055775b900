/*
 * Asks the map whether the floors above hide the square (100, 100, 7), first for being covered at
 * all and then for being covered completely. Each case empties the map, places items of made-up
 * types and compares two results: the verdict, and a flag telling that a type still loading left
 * the verdict open. Emptying the map first means that a case holds just what it lists.
 */
#include "client/map/map.h"
#include "client/map/tiletesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Floors stacked above the square (100, 100, 7): what each case puts where, and what the map answers.
class MapCoveringTest : public TileTest
{
public:
    struct Placed
    {
        Position position;
        ThingTypePtr type;
    };

    static ThingTypePtr opaque()
    {
        return makeType(ThingCategoryItem, bits({ThingFlagAttrGround, ThingFlagAttrFullGround}));
    }
    // A ground of two by two squares.
    static ThingTypePtr topGround()
    {
        // The size reaches one square north and west, so from (102, 102, 6) it also covers the
        // diagonal square (101, 101, 6).
        return makeType(ThingCategoryItem, bits({ThingFlagAttrGround}), {.size = {2, 2}});
    }
    // The type is opaque apart from its loading state, so a false verdict with it shows that the
    // map does not count on a type before it is loaded.
    static ThingTypePtr stillLoading()
    {
        ThingTypePtr type = opaque();
        ThingTypePeer(*type).loading(true);
        return type;
    }
    static ThingTypePtr shifted() { return makeType(ThingCategoryItem, 0, {.displaced = true}); }

    void place(const std::vector<Placed>& things)
    {
        for (const Placed& placed : things)
            g_map.getOrCreateTile(placed.position)->addThing(std::make_shared<TestItem>("thing", placed.type), -1);
    }
};

// The search climbs the diagonal from floor 6 up to the first floor given, and the nearest
// deciding tile ends it. A loading type on floor 6 leaves the answer open even with an opaque tile
// on floor 5, while an opaque floor 6 answers at once and the loading type above goes unreported.
// With 6 as the first floor, an opaque tile on floor 5 is out of reach.
TEST_F(MapCoveringTest, ASquareIsCoveredByAnOpaqueTileOrATopGroundOnTheDiagonalAbove)
{
    struct Case
    {
        std::string name;
        std::vector<Placed> above;
        uint8_t firstFloor;
        bool covered;
        bool loading;
    };
    const std::vector<Case> cases = {
        {"nothing above", {}, 0, false, false},
        {"opaque one floor up", {{{101, 101, 6}, opaque()}}, 0, true, false},
        {"opaque two floors up", {{{102, 102, 5}, opaque()}}, 0, true, false},
        {"opaque two floors up, above the first floor", {{{102, 102, 5}, opaque()}}, 6, false, false},
        {"opaque straight above, off the diagonal", {{{100, 100, 6}, opaque()}}, 0, false, false},
        {"a common item one floor up", {{{101, 101, 6}, kinds::common()}}, 0, false, false},
        {"top ground south-east of the diagonal one floor up", {{{102, 102, 6}, topGround()}}, 0, true, false},
        {"top ground south-east of the diagonal two floors up", {{{103, 103, 5}, topGround()}}, 0, true, false},
        {"a one-square ground there", {{{102, 102, 6}, kinds::ground()}}, 0, false, false},
        {"loading one floor up, opaque above it",
         {{{101, 101, 6}, stillLoading()}, {{102, 102, 5}, opaque()}},
         0,
         false,
         true},
        {"opaque one floor up, loading above it",
         {{{101, 101, 6}, opaque()}, {{102, 102, 5}, stillLoading()}},
         0,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.clean();
        place(c.above);
        // Starts false in each case, so a raised flag comes from this call and not from the case
        // before.
        bool loading = false;
        EXPECT_EQ(g_map.isCovered(kTilePos, loading, c.firstFloor), c.covered);
        EXPECT_EQ(loading, c.loading);
    }
}

// Plain things need one opaque tile, at p. A shifted thing or a walking creature can reach beyond
// its square, so the tiles north, west and north-west of p must be opaque too. Four top grounds
// also do, at p and its neighbours east, south and south-east, or the same pattern one step
// further along the diagonal on floor 5.
TEST_F(MapCoveringTest, ASquareIsCompletelyCoveredByFourTopGroundsOrByTheOpaqueTilesItsThingsReachUnder)
{
    const Position p{101, 101, 6};
    // The north-west tile comes last, so the case with three opaque tiles, which drops the last
    // entry, lacks that corner.
    const std::vector<Placed> fourOpaque = {
        {p, opaque()}, {{101, 100, 6}, opaque()}, {{100, 101, 6}, opaque()}, {{100, 100, 6}, opaque()}};
    struct Case
    {
        std::string name;
        std::vector<Placed> own;
        // Adds a walking creature to the square besides the things in own.
        bool walking;
        std::vector<Placed> above;
        uint8_t firstFloor;
        bool covered;
        bool loading;
    };
    const std::vector<Case> cases = {
        {"no tile, opaque above", {}, false, {{p, opaque()}}, 0, true, false},
        {"a plain tile, opaque above", {{kTilePos, kinds::ground()}}, false, {{p, opaque()}}, 0, true, false},
        {"a plain tile, above the first floor", {{kTilePos, kinds::ground()}}, false, {{p, opaque()}}, 7, false, false},
        {"a shifted thing, one opaque tile", {{kTilePos, shifted()}}, false, {{p, opaque()}}, 0, false, false},
        {"a shifted thing, four opaque tiles", {{kTilePos, shifted()}}, false, fourOpaque, 0, true, false},
        {"a walking creature, one opaque tile", {{kTilePos, kinds::ground()}}, true, {{p, opaque()}}, 0, false, false},
        {"a walking creature, four opaque tiles", {{kTilePos, kinds::ground()}}, true, fourOpaque, 0, true, false},
        {"a walking creature, three opaque tiles",
         {{kTilePos, kinds::ground()}},
         true,
         {fourOpaque.begin(), fourOpaque.end() - 1},
         0,
         false,
         false},
        {"four top grounds",
         {{kTilePos, shifted()}},
         true,
         {{p, topGround()}, {{102, 101, 6}, topGround()}, {{101, 102, 6}, topGround()}, {{102, 102, 6}, topGround()}},
         0,
         true,
         false},
        {"three top grounds",
         {{kTilePos, shifted()}},
         true,
         {{p, topGround()}, {{102, 101, 6}, topGround()}, {{101, 102, 6}, topGround()}},
         0,
         false,
         false},
        {"four top grounds two floors up",
         {{kTilePos, shifted()}},
         false,
         {{{102, 102, 5}, topGround()},
          {{103, 102, 5}, topGround()},
          {{102, 103, 5}, topGround()},
          {{103, 103, 5}, topGround()}},
         0,
         true,
         false},
        {"loading straight on the diagonal",
         {{kTilePos, kinds::ground()}},
         false,
         {{p, stillLoading()}},
         0,
         false,
         true},
        {"loading beside, a shifted thing",
         {{kTilePos, shifted()}},
         false,
         {{p, opaque()}, {{101, 100, 6}, stillLoading()}, {{102, 102, 5}, opaque()}},
         0,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.clean();
        place(c.own);
        place(c.above);
        if (c.walking) {
            const auto creature = std::make_shared<TestCreature>("walker", kinds::outfit());
            g_map.getOrCreateTile(kTilePos)->addWalkingCreature(creature);
        }
        bool loading = false;
        EXPECT_EQ(g_map.isCompletelyCovered(kTilePos, loading, c.firstFloor), c.covered);
        EXPECT_EQ(loading, c.loading);
    }
}

} // namespace
