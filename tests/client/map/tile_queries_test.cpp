/*
 * Checks the questions asked of a tile: which thing a look, use or move picks, who stands there,
 * whether it can be walked on, shot at, clicked or selected, and what it hides or is hidden by.
 * Many tests run over tables whose rows name things by kind: typeNamed turns a name into a type,
 * stackUp puts the row on the tile, and nameOf turns the answer back into a name. The covering
 * tests at the end also place roofs in the map, and check when the tile gives a kept answer and
 * when a reset is due.
 */
#include "tiletesting.h"

#include <functional>
#include <map>

namespace {

ThingTypePtr itemWith(std::initializer_list<ThingFlagAttr> attributes)
{
    return makeType(ThingCategoryItem, bits(attributes));
}

// The kinds of things the query tables stack, by the name the rows give them.
ThingTypePtr typeNamed(const std::string& name)
{
    // The map holds functions rather than types, so a type is asked for when a row needs it. A
    // name that is not listed makes at() throw, which fails the test.
    static const std::map<std::string, std::function<ThingTypePtr()>> kTypes = {
        {"ground", kinds::ground},
        {"border", kinds::border},
        {"bottom", kinds::bottom},
        {"top", kinds::top},
        {"common", kinds::common},
        {"creature", kinds::outfit},
        {"ignoreLookBorder",
         [] {
             return itemWith({ThingFlagAttrGroundBorder, ThingFlagAttrIgnoreLook});
         }},
        {"ignoreLookGround",
         [] {
             return itemWith({ThingFlagAttrGround, ThingFlagAttrIgnoreLook});
         }},
        {"ignoreLookCommon", [] { return itemWith({ThingFlagAttrIgnoreLook}); }},
        {"dontHideGround",
         [] {
             return itemWith({ThingFlagAttrGround, ThingFlagAttrDontHide});
         }},
        {"blockingBottom",
         [] {
             return itemWith({ThingFlagAttrOnBottom, ThingFlagAttrBlockProjectile});
         }},
        {"forceUseBottom",
         [] {
             return itemWith({ThingFlagAttrOnBottom, ThingFlagAttrForceUse});
         }},
        {"splash", [] { return itemWith({ThingFlagAttrSplash}); }},
        {"splashBottom",
         [] {
             return itemWith({ThingFlagAttrOnBottom, ThingFlagAttrSplash});
         }},
        {"fixedCommon", [] { return itemWith({ThingFlagAttrNotMoveable}); }},
    };
    return kTypes.at(name)();
}

using Query = ThingPtr (Tile::*)() const;

struct TopCase
{
    const char* query;
    // Each thing is named by its kind and added with stack position -1, bottom first.
    std::vector<std::string> things;
    std::string expected;
};

class TileQueriesTest : public TileTest
{
protected:
    // Rows follow each other on one tile, so it is emptied first. A creature has to be made as a
    // TestCreature; the kind given as its name is what nameOf reports later.
    void stackUp(const std::vector<std::string>& things)
    {
        tile->clean();
        for (const std::string& kind : things) {
            if (kind == "creature")
                add<TestCreature>(kind, typeNamed(kind));
            else
                add(kind, typeNamed(kind));
        }
    }
};

TEST_F(TileQueriesTest, TheTopThingsAreChosenByKind)
{
    const std::map<std::string, Query> queries = {
        {"look", &Tile::getTopLookThing}, {"use", &Tile::getTopUseThing}, {"multiUse", &Tile::getTopMultiUseThing},
        {"move", &Tile::getTopMoveThing}, {"top", &Tile::getTopThing},
    };
    game().clientVersion(854);
    // The same stack can give different answers: with a top item and a creature on the ground, use
    // picks the top item and move the creature. A force-use item wins over a common item above it,
    // for use and multiUse alike. Where no better thing is found the ground is the answer, as for
    // move with a fixed item, and an empty tile gives none.
    const std::vector<TopCase> cases = {
        {"look", {"ground", "ignoreLookBorder"}, "ground"},
        {"look", {"ground", "border", "common"}, "common"},
        {"look", {"ground", "ignoreLookCommon", "creature"}, "creature"},
        {"use", {"ground", "border", "common"}, "common"},
        {"use", {"ground", "forceUseBottom", "common"}, "forceUseBottom"},
        {"use", {"ground", "top", "creature"}, "top"},
        {"use", {"ground", "splash"}, "ground"},
        {"multiUse", {"ground", "common", "creature"}, "creature"},
        {"multiUse", {"ground", "forceUseBottom", "common"}, "forceUseBottom"},
        {"multiUse", {"ground", "splashBottom", "common"}, "splashBottom"},
        {"multiUse", {"ground", "bottom", "top"}, "bottom"},
        {"multiUse", {"ground", "top"}, "ground"},
        {"move", {"ground", "common"}, "common"},
        {"move", {"ground", "fixedCommon"}, "ground"},
        {"move", {"ground", "top", "creature"}, "creature"},
        {"move", {"ground", "top"}, "ground"},
        {"top", {"ground", "creature", "common"}, "common"},
        {"top", {"ground", "top"}, "top"},
        {"top", {}, "none"},
    };
    for (const TopCase& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " on " + testing::PrintToString(c.things));
        stackUp(c.things);
        EXPECT_EQ(nameOf((tile.get()->*queries.at(c.query))()), c.expected);
    }
}

// The local player is the answer when alone, but gives way to another creature on the tile.
TEST_F(TileQueriesTest, TheTopCreatureIsAnyoneButTheLocalPlayerFirst)
{
    add("ground", kinds::ground());
    const auto player = add<TestLocalPlayer>("me", kinds::outfit());
    EXPECT_EQ(tile->getTopCreature(), player);
    const auto other = add<TestCreature>("other", kinds::outfit());
    EXPECT_EQ(tile->getTopCreature(), other);
    tile->removeThing(other);
    tile->removeThing(player);
    EXPECT_EQ(tile->getTopCreature(), nullptr);

    const auto walker = std::make_shared<TestCreature>("walker", kinds::outfit());
    // A walking creature is held apart from the stack but still counts for both questions.
    tile->addWalkingCreature(walker);
    EXPECT_EQ(tile->getTopCreature(), walker);
    EXPECT_TRUE(tile->hasCreatures());
    tile->removeWalkingCreature(walker);
    tile->removeWalkingCreature(walker);
    EXPECT_FALSE(tile->hasCreatures());
    EXPECT_EQ(tile->getTopCreature(), nullptr);
}

// Three quarters of a step of 400 are 300, so the creature still belongs here at 299 and no longer
// at 300. It already stands on the neighbour by then, so it is found just when the squares around
// are searched too, which checkAround asks for.
TEST_F(TileQueriesTest, ACreatureSteppingOffShowsHereForThreeQuartersOfItsStep)
{
    add("ground", kinds::ground());
    const Position east{101, 100, 7};
    const TilePtr neighbor = g_map.createTile(east);
    const auto walker = std::make_shared<TestCreature>("walker", kinds::outfit());
    walker->walk(kTilePos, east, Mwk::East, 0, 400);
    neighbor->addThing(walker, -1);

    struct Case
    {
        int elapsed;
        bool checkAround;
        std::string expected;
    };
    for (const Case& c : {Case{299, true, "walker"}, Case{300, true, "none"}, Case{100, false, "none"}}) {
        SCOPED_TRACE(c.elapsed);
        walker->walk(kTilePos, east, Mwk::East, c.elapsed, 400);
        EXPECT_EQ(nameOf(tile->getTopCreature(c.checkAround)), c.expected);
    }

    // A creature walking onto the neighbour from elsewhere is not this tile's.
    walker->walk(Position{102, 100, 7}, east, Mwk::West, 0, 400);
    EXPECT_EQ(tile->getTopCreature(true), nullptr);
}

struct WalkCase
{
    const char* what;
    std::function<void(TileQueriesTest&)> fill;
    bool ignoreCreatures;
    bool walkable;
};

TEST_F(TileQueriesTest, WalkabilityNeedsGroundAndNoBlockingCreature)
{
    // Returns the fill function for one row. It captures by value, since the arguments are gone by
    // the time the row is run.
    auto creature = [](bool passable, ThingCategory category, uint16_t outfitId, bool player) {
        return [=](TileQueriesTest& test) {
            test.add("ground", kinds::ground());
            std::shared_ptr<Creature> made;
            if (player) {
                auto p = std::make_shared<TestPlayer>("p", kinds::outfit());
                p->setPassable(passable);
                p->setOutfit(category, outfitId);
                made = p;
            } else {
                auto c = std::make_shared<TestCreature>("c", kinds::outfit());
                c->setPassable(passable);
                c->setOutfit(category, outfitId);
                made = c;
            }
            test.tile->addThing(made, -1);
        };
    };
    // Ignoring creatures opens a square for a blocking one but not for a wall, which belongs to
    // the items. A creature that is no player also stops blocking in the effect outfit 13; each
    // part of that is needed, as the rows with 12, with an item outfit and with a player show.
    const std::vector<WalkCase> cases = {
        {"no ground", [](TileQueriesTest& test) { test.add("common", kinds::common()); }, false, false},
        {"a ground", [](TileQueriesTest& test) { test.add("ground", kinds::ground()); }, false, true},
        {"a wall on the ground",
         [](TileQueriesTest& test) {
             test.add("ground", kinds::ground());
             test.add("wall", itemWith({ThingFlagAttrOnBottom, ThingFlagAttrNotWalkable}));
         },
         true, false},
        {"a passable creature", creature(true, ThingCategoryCreature, 0, false), false, true},
        {"a blocking creature", creature(false, ThingCategoryCreature, 0, false), false, false},
        {"a blocking creature, ignored", creature(false, ThingCategoryCreature, 0, false), true, true},
        {"a non-player in the effect outfit 13", creature(false, ThingCategoryEffect, 13, false), false, true},
        {"a non-player in the effect outfit 12", creature(false, ThingCategoryEffect, 12, false), false, false},
        {"a non-player in the item outfit 13", creature(false, ThingCategoryItem, 13, false), false, false},
        {"a player in the effect outfit 13", creature(false, ThingCategoryEffect, 13, true), false, false},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tile in place of the fixture's, so that nothing of the row before is left.
        tile = std::make_shared<Tile>(kTilePos);
        c.fill(*this);
        EXPECT_EQ(tile->isWalkable(c.ignoreCreatures), c.walkable);
    }
}

TEST_F(TileQueriesTest, GroundSpeedMinimapColourAndGroundsAreReadFromTheStack)
{
    add("common", makeType(ThingCategoryItem, 0, {.minimapColor = 40}));
    // Without a ground the speed falls back to 100 and the colour to 255; the common item's 40 is
    // not used.
    EXPECT_EQ(tile->getGroundSpeed(), 100);
    EXPECT_EQ(tile->getMinimapColorByte(), 255);
    EXPECT_FALSE(tile->hasGround());

    add("ground", makeType(ThingCategoryItem, 0, {.groundSpeed = 150, .minimapColor = 10}));
    EXPECT_EQ(tile->getGroundSpeed(), 150);
    EXPECT_EQ(tile->getMinimapColorByte(), 10);
    EXPECT_TRUE(tile->hasGround());
    EXPECT_FALSE(tile->hasTopGround());
    // From the top of the stack down, common items and creatures left out.
    add("wall", makeType(ThingCategoryItem, bits({ThingFlagAttrOnBottom}), {.minimapColor = 30}));
    EXPECT_EQ(tile->getMinimapColorByte(), 30);

    struct Case
    {
        const char* what;
        ThingTypePtr type;
        bool ground;
        bool topGround;
        bool topGroundBesideBorders;
    };
    // Size decides which of the two a type is: at 2 x 2 it is a top ground and no longer a ground.
    // Borders count as well, unless hasTopGround is told to leave them out.
    const std::vector<Case> cases = {
        {"a 2 x 2 ground", makeType(ThingCategoryItem, bits({ThingFlagAttrGround}), {.size = {2, 2}}), false, true,
         true},
        {"a single border", kinds::border(), true, false, false},
        {"a 2 x 2 border", makeType(ThingCategoryItem, bits({ThingFlagAttrGroundBorder}), {.size = {2, 2}}), false,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tile->clean();
        add("thing", c.type);
        EXPECT_EQ(tile->hasGround(), c.ground);
        EXPECT_EQ(tile->hasTopGround(false), c.topGround);
        EXPECT_EQ(tile->hasTopGround(true), c.topGroundBesideBorders);
    }
}

// The local player is passed over even when it lets nobody pass; another creature blocks as soon
// as it is not passable.
TEST_F(TileQueriesTest, OnlyAnotherCreatureThatDoesNotLetOthersPassBlocks)
{
    add("ground", kinds::ground());
    const auto player = add<TestLocalPlayer>("me", kinds::outfit());
    player->setPassable(false);
    EXPECT_FALSE(tile->hasBlockingCreature());
    const auto other = add<TestCreature>("other", kinds::outfit());
    other->setPassable(true);
    EXPECT_FALSE(tile->hasBlockingCreature());
    other->setPassable(false);
    EXPECT_TRUE(tile->hasBlockingCreature());
}

// What matters is what lies lowest: an ignore-look ground under a bottom item spoils the stack,
// while an ignore-look border over a plain ground does not. A common item alone is not enough.
TEST_F(TileQueriesTest, AStackIsClickableWhereAGroundOrBottomLiesBelowEveryIgnoreLookThing)
{
    struct Case
    {
        std::vector<std::string> things;
        bool clickable;
    };
    game().clientVersion(854);
    const std::vector<Case> cases = {
        {{"ground"}, true},
        {{"bottom"}, true},
        {{"common"}, false},
        {{"ground", "ignoreLookBorder"}, true},
        {{"ignoreLookGround", "bottom"}, false},
        {{"ignoreLookGround"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.things));
        stackUp(c.things);
        EXPECT_EQ(tile->isClickable(), c.clickable);
    }
}

// FILTERED leaves out ignore-look things and a bare ground, so such a tile is selected and yet has
// no mark; FULL marks both.
TEST_F(TileQueriesTest, ASelectionMarksWhatALookOrUseWouldPick)
{
    struct Case
    {
        std::vector<std::string> things;
        TileSelectType select;
        std::string marked;
    };
    game().clientVersion(854);
    const std::vector<Case> cases = {
        {{"ground", "common"}, TileSelectType::FILTERED, "common"},
        {{"ground", "common", "creature"}, TileSelectType::FILTERED, "creature"},
        {{"ground", "ignoreLookCommon"}, TileSelectType::FILTERED, "none"},
        {{"ground", "ignoreLookCommon"}, TileSelectType::FULL, "ignoreLookCommon"},
        {{"ground", "bottom"}, TileSelectType::FILTERED, "bottom"},
        {{"ground"}, TileSelectType::FILTERED, "none"},
        {{"ground"}, TileSelectType::FULL, "ground"},
    };
    // Joins the names of all marked things, so a second mark would show up as an extra name and
    // fail the row.
    const auto marked = [this] {
        std::string names;
        for (const ThingPtr& thing : tile->getThings())
            if (thing->isMarked()) names += (names.empty() ? "" : " ") + nameOf(thing);
        return names.empty() ? std::string("none") : names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.things) + " " + std::to_string(static_cast<int>(c.select)));
        tile->unselect();
        stackUp(c.things);
        tile->select(c.select);
        EXPECT_TRUE(tile->isSelected());
        EXPECT_EQ(marked(), c.marked);
        tile->unselect();
        EXPECT_FALSE(tile->isSelected());
        EXPECT_EQ(marked(), "none");
    }

    // On a selected tile the mark follows the stack.
    stackUp({"ground", "common"});
    tile->select(TileSelectType::FILTERED);
    const auto newer = add("newer", kinds::common());
    // The newer item takes over the mark without another select, and when it goes the mark returns
    // to the older one.
    EXPECT_EQ(marked(), "newer");
    tile->removeThing(newer);
    EXPECT_EQ(marked(), "common");
    EXPECT_FALSE(newer->isMarked());
}

// A ground hides the floors above unless it has the don't-hide flag. A bottom item does so when it
// blocks projectiles, and under free view a plain one does too; borders, top items and common
// items do not, even then.
TEST_F(TileQueriesTest, TheFloorsAboveAreHiddenByGroundAndByBottomThingsThatBlock)
{
    struct Case
    {
        std::vector<std::string> things;
        bool freeView;
        bool limits;
    };
    const std::vector<Case> cases = {
        {{"ground"}, false, true}, {{"dontHideGround"}, false, false}, {{"bottom"}, false, false},
        {{"bottom"}, true, true},  {{"blockingBottom"}, false, true},  {{"border", "top"}, true, false},
        {{"common"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.things) + (c.freeView ? " free view" : ""));
        stackUp(c.things);
        EXPECT_EQ(tile->limitsFloorsView(c.freeView), c.limits);
    }
}

TEST_F(TileQueriesTest, ShootingIsMeasuredFromThePlayersNewestPreWalk)
{
    EXPECT_FALSE(tile->canShoot(0));

    const auto player = std::make_shared<TestLocalPlayer>("me", kinds::outfit());
    player->placeAt(Position{97, 100, 7});
    g_game.setLocalPlayer(player);
    EXPECT_FALSE(tile->canShoot(2));
    EXPECT_TRUE(tile->canShoot(3));

    // The wall stands between the player's square and the tile, not between its newest pre-walk and the tile.
    g_map.createTile(Position{98, 100, 7})
        ->addThing(std::make_shared<TestItem>("wall", typeNamed("blockingBottom")), -1);
    EXPECT_FALSE(tile->canShoot(3));
    // The newest pre-walk, (99, 100), counts: it is one square away and past the wall at (98,
    // 100).
    player->preWalkTo(Position{98, 100, 7});
    player->preWalkTo(Position{99, 100, 7});
    EXPECT_TRUE(tile->canShoot(1));
    // A range of 0 sets no limit: the distance is still 1.
    EXPECT_TRUE(tile->canShoot(0));
}

// The tile's covering caches over the map's answers: the squares above the tile on its diagonal, (101, 101, 6)
// and (102, 102, 5), hold an opaque ground or nothing as each test sets them.
class TileCoveringTest : public TileQueriesTest
{
public:
    static ThingTypePtr opaque(bool loading = false)
    {
        ThingTypePtr type = makeType(ThingCategoryItem, bits({ThingFlagAttrGround, ThingFlagAttrFullGround}));
        ThingTypePeer(*type).loading(loading);
        return type;
    }
    // createTile puts a new tile at the position, so what an earlier roof left there does not
    // matter.
    static void cover(const Position& position, const ThingTypePtr& type)
    {
        g_map.createTile(position)->addThing(std::make_shared<TestItem>("roof", type), -1);
    }

    // Each floor up lies one square further along the diagonal, so in the view these two are
    // straight over the tile at (100, 100, 7).
    const Position oneUp{101, 101, 6};
    const Position twoUp{102, 102, 5};
};

TEST_F(TileCoveringTest, CoveringIsKeptPerFirstFloorUntilReset)
{
    cover(twoUp, opaque());
    EXPECT_TRUE(tile->isCovered(5));
    // The roof is on floor 5, so a view that starts at floor 6 does not reach it.
    EXPECT_FALSE(tile->isCovered(6));

    // The roof goes and the one over floor 6 comes; each first floor keeps its answer until its reset.
    g_map.cleanTile(twoUp);
    cover(oneUp, opaque());
    EXPECT_TRUE(tile->isCovered(5));
    EXPECT_FALSE(tile->isCovered(6));
    tile->resetCoveredCache(6);
    EXPECT_TRUE(tile->isCovered(6));
    g_map.cleanTile(oneUp);
    // Both roofs are gone by now, so this true can come only from the cache.
    EXPECT_TRUE(tile->isCovered(5));
    tile->resetCoveredCache(5);
    EXPECT_FALSE(tile->isCovered(5));

    // The own floor and the top floor are never covered.
    cover(oneUp, opaque());
    EXPECT_FALSE(tile->isCovered(7));
    EXPECT_FALSE(g_map.createTile(Position{100, 100, 0})->isCovered(0));
}

// A false given while the roof loads is treated in two ways: isCovered works it out again next
// time, isCompletelyCovered keeps it. The false for floor 6 in the test before was kept by
// isCovered too, as nothing was loading then.
TEST_F(TileCoveringTest, AnAnswerGivenWhileLoadingIsNotKeptAsCovered)
{
    const ThingTypePtr roof = opaque(true);
    cover(oneUp, roof);
    EXPECT_FALSE(tile->isCovered(5));
    EXPECT_FALSE(tile->isCompletelyCovered(5, false));

    ThingTypePeer(*roof).loading(false);
    EXPECT_TRUE(tile->isCovered(5));
    // Completely covered keeps its false answer until the cache is reset.
    EXPECT_FALSE(tile->isCompletelyCovered(5, false));
    // The true asks for the cache to be reset, so the answer is worked out anew.
    EXPECT_TRUE(tile->isCompletelyCovered(5, true));

    // A completely covered tile is covered, from the cache while the roof loads again.
    ThingTypePeer(*roof).loading(true);
    // Worked out again, the loading roof would give false, as at the start.
    EXPECT_TRUE(tile->isCovered(5));
    EXPECT_TRUE(tile->isCompletelyCovered(5, false));
}

// Each check passes true to work the answer out anew, as a kept one would hide the change of the
// stack. The last check shows that the roof alone is enough, so the creature and the lamp were
// what prevented it.
TEST_F(TileCoveringTest, ATileWithCreaturesOrLightIsNeverCompletelyCovered)
{
    cover(oneUp, opaque());
    add<TestCreature>("creature", kinds::outfit());
    EXPECT_FALSE(tile->isCompletelyCovered(5, true));

    tile->clean();
    add("lamp", makeType(ThingCategoryItem, 0, {.lightIntensity = 4}));
    EXPECT_FALSE(tile->isCompletelyCovered(5, true));

    tile->clean();
    EXPECT_TRUE(tile->isCompletelyCovered(5, true));
}

} // namespace
