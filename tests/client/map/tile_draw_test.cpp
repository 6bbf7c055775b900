/*
 * Checks what a tile draws, where and in which order. The test things write a log as they are
 * drawn: a test stacks them on the fixture's tile, records one draw call and compares the log with
 * the calls expected. A filled tile draws no things, so its square is read from the map's draw
 * pool instead. The last two tests go beyond one tile: a big corpse takes over part of its
 * neighbours' drawing, and tiles at the edge of the view answer which draw flags they keep.
 */
#include "tiletesting.h"

namespace {

const Point kDest(64, 64);

class TileDrawingTest : public TileDrawTest
{
protected:
    // No thing draws the fill, so the log cannot show it; it is looked up here among the pool's
    // objects. The pointers lead to those objects, so read them before anything else is drawn.
    std::vector<const DrawObject*> geometry() const
    {
        std::vector<const DrawObject*> objects;
        for (const DrawObject& object : g_drawPool.get(DrawPoolType::MAP)->getDrawingObjects())
            if (!object.action && object.coords) objects.push_back(&object);
        return objects;
    }
};

TEST_F(TileDrawingTest, AFilledTileDrawsOnlyTheSquare)
{
    add("ground", kinds::ground());
    add<TestCreature>("creature", kinds::outfit());
    tile->setFill(Color::red);

    EXPECT_TRUE(drawn(kDest).empty());
    const auto objects = geometry();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->state.color, Color::red);
    EXPECT_EQ(objects[0]->coords->getVertexCount(), 6u);

    tile->setFill(Color::alpha);
    EXPECT_EQ(drawn(kDest), (std::vector<std::string>{"ground", "creature"}));
}

// The order of drawing is not the order of adding: top is added fourth and drawn last, and the
// creature is added before c1 and c2 but drawn after them.
TEST_F(TileDrawingTest, TheFloorPassDrawsEachKindInItsPlace)
{
    game().clientVersion(854);
    add("ground", kinds::ground());
    add("border", kinds::border());
    add("bottom", makeType(ThingCategoryItem, bits({ThingFlagAttrOnBottom}), {.elevation = 8}));
    add("top", kinds::top());
    add<TestCreature>("creature", kinds::outfit());
    add("c1", kinds::common());
    add("c2", kinds::common());
    auto effect = std::make_shared<TestEffect>("effect", makeType(ThingCategoryEffect, 0), &log);
    tile->addThing(effect, -1);

    // A diagonal step that ends elsewhere is drawn under the items; a step onto this tile over them.
    const auto leaving = std::make_shared<TestCreature>("leavingNE", kinds::outfit(), &log);
    // This step cuts the corner, from (100, 101) to (101, 100). It is drawn at its target square,
    // (64 + 32, 64) = (96, 64), and is not raised, as the bottom item comes after it.
    leaving->walk(Position{100, 101, 7}, Position{101, 100, 7}, Mwk::NorthEast);
    const auto arriving = std::make_shared<TestCreature>("arrivingS", kinds::outfit(), &log);
    arriving->walk(Position{100, 99, 7}, kTilePos, Mwk::South);
    tile->addWalkingCreature(leaving);
    tile->addWalkingCreature(arriving);

    record([&] { tile->draw(kDest, DrawThings); });
    // The bottom item's elevation of 8 moves what is stacked on it up and left, to (64 - 8, 64 -
    // 8) = (56, 56). The effect and the top item stay at kDest.
    const Point raised = kDest - Point(8, 8);
    const DrawLog expected = {
        {"ground", "draw", kDest, DrawOrder::FIRST},
        {"border", "draw", kDest, DrawOrder::SECOND},
        {"leavingNE", "draw", kDest + Point(32, 0), DrawOrder::THIRD},
        {"bottom", "draw", kDest, DrawOrder::THIRD},
        {"c1", "draw", raised, DrawOrder::THIRD},
        {"c2", "draw", raised, DrawOrder::THIRD},
        {"creature", "draw", raised, DrawOrder::THIRD},
        // Stepping onto this tile, it is drawn at the elevation of the tile's items.
        {"arrivingS", "draw", raised, DrawOrder::THIRD},
        {"effect", "draw", kDest, DrawOrder::THIRD},
        {"top", "draw", kDest, DrawOrder::THIRD},
    };
    EXPECT_EQ(log, expected);

    g_app.setDrawEffectOnTop(true);
    record([&] { tile->draw(kDest, DrawThings); });
    // Each record starts a new log, in which entry 8, counted from 0, is again the effect.
    EXPECT_EQ(log[8], (DrawCall{"effect", "draw", kDest, DrawOrder::FOURTH}));
}

TEST_F(TileDrawingTest, TheLightPassOnlyGathersLight)
{
    add("ground", kinds::ground());
    add("lamp", makeType(ThingCategoryItem, bits({ThingFlagAttrOnBottom}), {.elevation = 4, .lightIntensity = 5}));
    add<TestCreature>("creature", kinds::outfit());
    tile->addThing(std::make_shared<TestEffect>("effect", makeType(ThingCategoryEffect, 0), &log), -1);

    record([&] { tile->draw(kDest, DrawLights); });
    for (const DrawCall& call : log) {
        if (call.thing == "effect") continue;
        EXPECT_EQ(call.call, "light") << call;
    }

    // The light pass proper: things, creatures, then effects, which draw themselves with the light view.
    record([&] { tile->drawLight(kDest, nullptr); });
    // The lamp's elevation of 4 gives (60, 60). Unlike in the floor pass, the effect is raised
    // too.
    const Point raised = kDest - Point(4, 4);
    const DrawLog expected = {
        {"ground", "light", kDest, DrawOrder::FIRST},
        {"lamp", "light", kDest, DrawOrder::FIRST},
        {"creature", "light", raised, DrawOrder::FIRST},
        {"effect", "draw", raised, DrawOrder::FIRST},
    };
    EXPECT_EQ(log, expected);
}

// A 2 x 2 corpse reaches over the squares to the left, above and diagonally between. Those leave
// their creatures and top items to the corpse's tile, which draws them after the corpse so that
// they come out over it. The square to the east is not covered and keeps its own.
TEST_F(TileDrawingTest, ABigCorpseDrawsTheCreaturesOfTheSquaresItCovers)
{
    const auto corpseType = makeType(ThingCategoryItem, bits({ThingFlagAttrLyingCorpse}), {.size = {2, 2}});
    struct Square
    {
        Position position;
        // 32 pixels from kDest for each square away: (101, 100) gives (64 + 32, 64).
        Point dest;
        std::string name;
    };
    const std::vector<Square> squares = {
        {{99, 99, 7}, {32, 32}, "nw"},
        {{99, 100, 7}, {32, 64}, "w"},
        {{100, 99, 7}, {64, 32}, "n"},
        {{101, 100, 7}, {96, 64}, "e"},
    };
    std::vector<TilePtr> tiles;
    for (const Square& square : squares) {
        const TilePtr& neighbor = g_map.createTile(square.position);
        neighbor->addThing(std::make_shared<TestItem>(square.name + ".ground", kinds::ground(), &log), -1);
        neighbor->addThing(std::make_shared<TestCreature>(square.name + ".creature", kinds::outfit(), &log), -1);
        neighbor->addThing(std::make_shared<TestItem>(square.name + ".top", kinds::top(), &log), -1);
        tiles.push_back(neighbor);
    }
    add("ground", kinds::ground());
    add("corpse", corpseType);

    // Marking reads the stacks as they are now, so it follows the stacking and is repeated once
    // the corpse is gone.
    for (const TilePtr& each : tiles)
        each->markNeighborTiles();
    tile->markNeighborTiles();
    EXPECT_FALSE(tiles[0]->drawsTopAndCreatures());
    EXPECT_FALSE(tiles[1]->drawsTopAndCreatures());
    EXPECT_FALSE(tiles[2]->drawsTopAndCreatures());
    EXPECT_TRUE(tiles[3]->drawsTopAndCreatures());
    EXPECT_TRUE(tile->drawsTopAndCreatures());

    record([&] {
        for (size_t i = 0; i < squares.size(); ++i)
            tiles[i]->draw(squares[i].dest, DrawThings);
        tile->draw(kDest, DrawThings);
    });
    EXPECT_EQ(namesOf(log), (std::vector<std::string>{"nw.ground", "w.ground", "n.ground", "e.ground", "e.creature",
                                                      "e.top", "ground", "corpse", "nw.creature", "nw.top",
                                                      "w.creature", "w.top", "n.creature", "n.top"}));
    // Entry 8 is nw.creature: drawn by the corpse's tile, but at the place of its own square.
    EXPECT_EQ(log[8].dest, Point(32, 32));

    // Without the corpse the squares draw their own creatures again once marked.
    tile->removeThing(tile->getThing(1));
    for (const TilePtr& each : tiles)
        each->markNeighborTiles();
    tile->markNeighborTiles();
    EXPECT_TRUE(tiles[0]->drawsTopAndCreatures());
}

struct RenderCase
{
    const char* what;
    Position position;
    std::vector<ThingTypePtr> things;
    bool walking;
    uint32_t flagsIn;
    uint32_t flagsOut;
};

TEST_F(TileDrawingTest, TilesAtTheEdgeOfTheViewAreDrawnOnlyForWhatReachesIn)
{
    const Position camera{100, 100, 7};
    // On the near sides column 100 - 8 = 92 and row 100 - 6 = 94 are just outside, so 93 is the
    // first column drawn. On the far sides column 100 + 9 = 109 and row 100 + 7 = 107 are drawn
    // for things that reach back into the view.
    const TileViewRange range{8, 6, 9, 7};
    const uint32_t all = DrawThings | DrawLights | DrawCreatureInformation;
    // Things reach left and up from their square, so width counts at the right edge and height at
    // the bottom: 1 x 2 keeps row 107 but not column 109, and 2 x 1 the reverse.
    const auto wide = makeType(ThingCategoryItem, 0, {.size = {2, 1}});
    const auto tall = makeType(ThingCategoryItem, 0, {.size = {1, 2}});
    const auto veryTall = makeType(ThingCategoryItem, 0, {.size = {1, 3}});
    const auto elevated = makeType(ThingCategoryItem, 0, {.elevation = 8});
    const auto wideShifted = makeType(ThingCategoryItem, 0, {.size = {2, 1}, .displaced = true});
    const auto lamp = makeType(ThingCategoryItem, 0, {.lightIntensity = 3});
    // Seen from floor 7, (93, 101, 6) counts as (92, 100), and column 92 is out.
    const std::vector<RenderCase> cases = {
        {"the centre", camera, {}, false, all, all},
        {"the first column", {93, 100, 7}, {}, false, all, all},
        {"left of the view", {92, 100, 7}, {}, false, all, 0},
        {"above the view", {100, 94, 7}, {}, false, all, 0},
        {"a lamp left of the view keeps its light", {92, 100, 7}, {lamp}, false, all, DrawLights},
        {"a creature left of the view keeps its information",
         {92, 100, 7},
         {kinds::outfit()},
         false,
         all,
         DrawCreatureInformation},
        {"a floor below projects one square up and left", {93, 101, 6}, {}, false, all, 0},
        {"the last column, plain", {109, 100, 7}, {}, false, all, 0},
        {"the last column, a wide thing", {109, 100, 7}, {wide}, false, all, all},
        {"the last column, a walking creature", {109, 100, 7}, {}, true, all, all},
        {"the last column, a thing on elevation", {109, 100, 7}, {elevated, kinds::common()}, false, all, all},
        {"the last column, a tall thing", {109, 100, 7}, {tall}, false, all, 0},
        {"the last row, a tall thing", {100, 107, 7}, {tall}, false, all, all},
        {"the last row, a wide thing", {100, 107, 7}, {wide}, false, all, 0},
        {"beyond the last column, plain", {110, 100, 7}, {}, false, all, 0},
        {"beyond the last column, wide, shifted and on elevation",
         {110, 100, 7},
         {elevated, wideShifted},
         false,
         all,
         all},
        {"beyond the last column, a very tall thing", {110, 100, 7}, {veryTall}, false, all, all},
        {"beyond the last row, wide, shifted and on elevation", {100, 108, 7}, {elevated, wideShifted}, false, all, 0},
        {"beyond the last row, a very tall thing", {100, 108, 7}, {veryTall}, false, all, all},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto edge = std::make_shared<Tile>(c.position);
        for (const ThingTypePtr& type : c.things) {
            if (type->getCategory() == ThingCategoryCreature)
                edge->addThing(std::make_shared<TestCreature>("c", type), -1);
            else
                edge->addThing(std::make_shared<TestItem>("i", type), -1);
        }
        if (c.walking) edge->addWalkingCreature(std::make_shared<TestCreature>("w", kinds::outfit()));
        // canRender clears the flags that have nothing to show in the variable itself, so each row
        // works on a copy; it returns true when some flag is left.
        uint32_t flags = c.flagsIn;
        EXPECT_EQ(edge->canRender(flags, camera, range), c.flagsOut != 0);
        EXPECT_EQ(flags, c.flagsOut);
    }
}

} // namespace
