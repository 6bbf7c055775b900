/*
 * Puts things on a tile one by one and checks what the tile makes of them: their order in the
 * stack, the flag word, the draw elevation and the Lua events. Order and flags are tested from
 * tables, where each row fills an empty tile and states the expected result; the other tests
 * follow single things through adding and removal. Things get types made for the test, so a case
 * sets only the properties it is about.
 */
#include "framework/luaengine/luainterface.h"
#include "support/luacallrecorder.h"
#include "tiletesting.h"

#include <functional>
#include <map>

namespace {

// An unknown kind throws std::out_of_range from at(), so a misspelt row fails instead of adding a
// wrong thing. The map holds functions rather than types, which gives each thing a type object of
// its own.
ThingTypePtr typeOf(const std::string& kind)
{
    static const std::map<std::string, std::function<ThingTypePtr()>> kTypes = {
        {"ground", kinds::ground},
        {"border", kinds::border},
        {"bottom", kinds::bottom},
        {"top", kinds::top},
        {"creature", kinds::outfit},
        {"common", kinds::common},
        {"splash", [] { return makeType(ThingCategoryItem, bits({ThingFlagAttrSplash})); }},
    };
    return kTypes.at(kind)();
}

// One step of filling a stack. The default stackPos of -1 leaves the place to the tile, -2 appends
// the thing after those of its priority, and 0 or more asks for that index.
struct Added
{
    std::string name;
    std::string kind;
    int stackPos{-1};
};

struct InsertionCase
{
    const char* what;
    uint16_t clientVersion;
    std::vector<Added> things;
    std::vector<std::string> stack;
};

class TileStackTest : public TileTest
{
protected:
    void addAll(const std::vector<Added>& things)
    {
        for (const Added& added : things) {
            // add makes a TestItem unless told otherwise, so a creature type alone would yield an
            // item; the class has to be chosen here along with the type.
            if (added.kind == "creature")
                add<TestCreature>(added.name, typeOf(added.kind), added.stackPos);
            else
                add(added.name, typeOf(added.kind), added.stackPos);
        }
    }
};

TEST_F(TileStackTest, ThingsAreInsertedByTheirPriorityAndTheClientVersion)
{
    // With -1 a thing goes in by its kind, and the version decides on which side of the older
    // creatures a new one lands and whether a splash ranks with the ground. The row t1, b1,
    // ground, t2, b2 grows as t1; b1 t1; ground b1 t1; ground b1 t1 t2; ground b1 b2 t1 t2. An
    // explicit index overrides the kind: 0 puts c2 below the ground, and 20 on a stack of three
    // becomes 3.
    const std::vector<InsertionCase> cases = {
        {"the newest common item goes in front of the older, after the creature",
         853,
         {{"ground", "ground"}, {"border", "border"}, {"creature", "creature"}, {"c1", "common"}, {"c2", "common"}},
         {"ground", "border", "creature", "c2", "c1"}},
        {"the same from 854",
         854,
         {{"ground", "ground"}, {"border", "border"}, {"creature", "creature"}, {"c1", "common"}, {"c2", "common"}},
         {"ground", "border", "creature", "c2", "c1"}},
        {"a second creature goes in front before 854",
         853,
         {{"ground", "ground"}, {"first", "creature"}, {"second", "creature"}},
         {"ground", "second", "first"}},
        {"a second creature goes behind from 854",
         854,
         {{"ground", "ground"}, {"first", "creature"}, {"second", "creature"}},
         {"ground", "first", "second"}},
        {"bottom and top things go after their own kind",
         854,
         {{"t1", "top"}, {"b1", "bottom"}, {"ground", "ground"}, {"t2", "top"}, {"b2", "bottom"}},
         {"ground", "b1", "b2", "t1", "t2"}},
        {"a splash lies with the ground up to 800",
         800,
         {{"ground", "ground"}, {"border", "border"}, {"c1", "common"}, {"splash", "splash"}},
         {"ground", "splash", "border", "c1"}},
        {"a splash is a common item from 801",
         801,
         {{"ground", "ground"}, {"border", "border"}, {"c1", "common"}, {"splash", "splash"}},
         {"ground", "border", "splash", "c1"}},
        {"a requested position beyond the end becomes the end",
         854,
         {{"ground", "ground"}, {"border", "border"}, {"creature", "creature"}, {"c1", "common", 20}},
         {"ground", "border", "creature", "c1"}},
        {"a requested position is taken as it is",
         854,
         {{"ground", "ground"}, {"c1", "common"}, {"c2", "common", 0}},
         {"c2", "ground", "c1"}},
        {"-2 appends every kind after its own priority",
         854,
         {{"ground", "ground"}, {"c1", "common"}, {"c2", "common", -2}},
         {"ground", "c1", "c2"}},
    };
    for (const InsertionCase& c : cases) {
        SCOPED_TRACE(c.what);
        game().clientVersion(c.clientVersion);
        tile->clean();
        addAll(c.things);
        EXPECT_EQ(stack(), c.stack);
        // An insertion in the middle moves the things behind it, so their own stack positions must
        // follow. With c2 put at 0, the ground has to report 1 and c1 2.
        for (int i = 0; i < tile->getThingCount(); ++i)
            EXPECT_EQ(tile->getThing(i)->getStackPos(), i);
    }
}

TEST_F(TileStackTest, AnAddedThingIsPlacedOnTheTile)
{
    add("ground", kinds::ground());
    const auto item = add("item", kinds::common());
    EXPECT_EQ(item->placedAt(), kTilePos);
    EXPECT_EQ(item->stackPos(), 1);
    EXPECT_EQ(item->appeared, 1);
    EXPECT_EQ(tile->getThingStackPos(item), 1);
    EXPECT_EQ(tile->getThing(2), nullptr);
    EXPECT_EQ(tile->getThing(-1), nullptr);
}

struct FlagCase
{
    const char* what;
    std::function<void(TileTest&)> fill;
    uint32_t flags;
};

TEST_F(TileStackTest, TheFlagWordSumsUpTheKindsOfThings)
{
    auto item = [](uint64_t flags, TypeShape shape = {}) {
        // Flags and shape are captured by copy because this lambda runs in the loop below, after
        // the call that made it has returned.
        return [=](TileTest& test) {
            test.tile->addThing(std::make_shared<TestItem>("i", makeType(ThingCategoryItem, flags, shape)), -1);
        };
    };
    // A width of 2 gives just the wide flag, 2 x 2 also the tall and big item flags, and 3 x 3 the
    // very tall and very wide ones too. A creature of 2 x 2 gets no TileBigItem, and an effect of
    // that size no size flags at all. The loop does not reset the game's features, so the row
    // expecting TileLyingCorpse must stand before the one whose feature suppresses it.
    const std::vector<FlagCase> cases = {
        {"a blocking full ground",
         item(bits({ThingFlagAttrGround, ThingFlagAttrFullGround, ThingFlagAttrNotWalkable, ThingFlagAttrNotPathable,
                    ThingFlagAttrBlockProjectile})),
         TileFullGround | TileNotWalkable | TileNotPathable | TileBlocksProjectiles},
        {"a bottom thing hooking south and east",
         item(bits({ThingFlagAttrOnBottom, ThingFlagAttrHookSouth, ThingFlagAttrHookEast})),
         TileBottomItem | TileSouthHook | TileEastHook},
        {"hooks count only on bottom things", item(bits({ThingFlagAttrHookSouth})), TileCommonItem},
        {"a top thing", item(bits({ThingFlagAttrOnTop})), TileTopItem},
        {"a single border", item(bits({ThingFlagAttrGroundBorder})), TileSingleBorder},
        {"a 2 x 2 border", item(bits({ThingFlagAttrGroundBorder}), {.size = {2, 2}}),
         TileTopBorder | TileBigOrShiftedThing | TileTallThing | TileWideThing | TileBigItem},
        {"a 3 x 3 common item", item(0, {.size = {3, 3}}),
         TileCommonItem | TileBigOrShiftedThing | TileTallThing | TileVeryTallThing | TileWideThing |
             TileVeryWideThing | TileBigItem},
        {"a 2 x 1 item is wide but no big item", item(0, {.size = {2, 1}}),
         TileCommonItem | TileBigOrShiftedThing | TileWideThing},
        {"a lit and shifted item", item(0, {.lightIntensity = 3, .displaced = true}),
         TileCommonItem | TileLight | TileDisplacement | TileBigOrShiftedThing},
        {"an ignore-look corpse", item(bits({ThingFlagAttrIgnoreLook, ThingFlagAttrLyingCorpse})),
         TileCommonItem | TileIgnoreLook | TileLyingCorpse},
        {"no corpse flag while feature 17 is on",
         [](TileTest& test) {
             test.game().features({Mwk::GameTileNoLyingCorpseFlag});
             test.tile->addThing(
                 std::make_shared<TestItem>("i", makeType(ThingCategoryItem, bits({ThingFlagAttrLyingCorpse}))), -1);
         },
         TileCommonItem},
        {"a thing added over an elevated item is on elevation",
         [](TileTest& test) {
             test.tile->addThing(std::make_shared<TestItem>("e", makeType(ThingCategoryItem, 0, {.elevation = 8})), -1);
             test.tile->addThing(std::make_shared<TestItem>("i", kinds::common()), -1);
         },
         TileCommonItem | TileBigOrShiftedThing | TileThingOnElevation},
        {"a 2 x 2 creature: sizes but no item flags",
         [](TileTest& test) {
             const auto type = makeType(ThingCategoryCreature, bits({ThingFlagAttrNotWalkable}), {.size = {2, 2}});
             test.tile->addThing(std::make_shared<TestCreature>("c", type), -1);
         },
         TileCreature | TileBigOrShiftedThing | TileTallThing | TileWideThing},
        {"an effect gives only its light and displacement",
         [](TileTest& test) {
             const auto type = makeType(ThingCategoryEffect, bits({ThingFlagAttrNotWalkable}),
                                        {.size = {2, 2}, .lightIntensity = 2, .displaced = true});
             test.tile->addThing(std::make_shared<TestEffect>("e", type), -1);
         },
         TileLight | TileDisplacement},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        tile = std::make_shared<Tile>(kTilePos);
        c.fill(*this);
        EXPECT_EQ(tile->getFlags(), c.flags);
    }
}

TEST_F(TileStackTest, TheDrawElevationIsCappedAndRecomputedWhenElevatedItemsGo)
{
    add("ground", kinds::ground());
    const auto first = add("first", makeType(ThingCategoryItem, 0, {.elevation = 10}));
    const auto second = add("second", makeType(ThingCategoryItem, 0, {.elevation = 10}));
    const auto third = add("third", makeType(ThingCategoryItem, 0, {.elevation = 10}));
    // Three items of 10 add up to 30, which is held at 24, while hasElevation counts elevated
    // items and so still sees three.
    EXPECT_EQ(tile->getDrawElevation(), 24);
    EXPECT_TRUE(tile->hasElevation(3));
    EXPECT_TRUE(tile->hasThingWithElevation());

    tile->removeThing(first);
    tile->removeThing(second);
    // Taking 20 off the capped 24 would leave 4; the result is 10 because the sum is made again
    // from the item that remains.
    EXPECT_EQ(tile->getDrawElevation(), 10);
    EXPECT_FALSE(tile->hasElevation(2));

    tile->removeThing(third);
    EXPECT_EQ(tile->getDrawElevation(), 0);
    EXPECT_FALSE(tile->hasElevation(1));
    EXPECT_FALSE(tile->hasThingWithElevation());
}

class TileStackEventsTest : public TileStackTest
{
protected:
    // The base goes first, since the recorder needs the tile and the Lua state created there. The
    // callbacks are switched on here and off again by the base's TearDown.
    void SetUp() override
    {
        TileStackTest::SetUp();
        m_recorder.emplace();
        m_recorder->recordField(*tile, "onAddThing");
        m_recorder->recordField(*tile, "onRemoveThing");
        g_game.enableTileThingLuaCallback(true);
    }
    void TearDown() override
    {
        // The recorder has to go while the Lua state still exists, as the base's TearDown
        // terminates it.
        m_recorder.reset();
        TileStackTest::TearDown();
    }
    // Takes the calls recorded since the last take, so a bare events() discards those of the
    // preparation.
    std::vector<std::string> events() { return m_recorder->takeCalls(); }

private:
    std::optional<LuaCallRecorder> m_recorder;
};

TEST_F(TileStackEventsTest, TheEleventhThingPushesTheTopOfTheStackOff)
{
    // The ground and nine common items make a full stack of 10. Newer common items go in front of
    // older ones, so c0 lies at index 9; the creature enters at 1 and moves it to 10, beyond the
    // limit. The removal is reported before the arrival.
    game().clientVersion(854);
    add("ground", kinds::ground());
    std::vector<std::shared_ptr<TestItem>> commons;
    for (int i = 0; i < 9; ++i)
        commons.push_back(add("c" + std::to_string(i), kinds::common()));
    events();

    // A creature goes below the common items, so the oldest of them is pushed off.
    const auto creature = add<TestCreature>("creature", kinds::outfit());
    EXPECT_EQ(events(), (std::vector<std::string>{"onRemoveThing(TestItem)", "onAddThing(TestCreature)"}));
    EXPECT_EQ(tile->getThingCount(), 10);
    EXPECT_EQ(tile->getThingStackPos(commons.front()), -1);
    EXPECT_EQ(commons.front()->stackPos(), -1);
    EXPECT_EQ(commons.front()->disappeared, 1);
    EXPECT_EQ(creature->stackPos(), 1);
    EXPECT_EQ(creature->appeared, 1);
}

TEST_F(TileStackEventsTest, ANewThingPushedOffTheFullStackNeverArrives)
{
    add("ground", kinds::ground());
    for (int i = 0; i < 9; ++i)
        add("t" + std::to_string(i), kinds::top());
    events();

    // A common item goes after the top things, at the end: it is the one pushed off.
    const auto dropped = add("dropped", kinds::common());
    // The new item would take index 10, behind the ground and nine top things. It gets a removal
    // event without an add event before it, so a listener cannot count on the two coming in pairs.
    EXPECT_EQ(events(), std::vector<std::string>{"onRemoveThing(TestItem)"});
    EXPECT_EQ(tile->getThingCount(), 10);
    EXPECT_EQ(tile->getThingStackPos(dropped), -1);
    EXPECT_EQ(dropped->stackPos(), -1);
    EXPECT_FALSE(dropped->placedAt().isValid());
    EXPECT_EQ(dropped->appeared, 0);
    EXPECT_FALSE(tile->hasCommonItem());
}

TEST_F(TileStackEventsTest, RemovingAnItemFiresOneEventAndCleaningOneForEachThing)
{
    add("ground", kinds::ground());
    const auto item = add("item", kinds::common());
    add<TestCreature>("creature", kinds::outfit());
    events();

    // The second call finds nothing to remove: it returns false and fires nothing, which is why
    // one event is expected for the pair.
    EXPECT_TRUE(tile->removeThing(item));
    EXPECT_FALSE(tile->removeThing(item));
    EXPECT_EQ(events(), std::vector<std::string>{"onRemoveThing(TestItem)"});
    EXPECT_EQ(item->stackPos(), -1);

    tile->clean();
    EXPECT_EQ(events(), (std::vector<std::string>{"onRemoveThing(TestItem)", "onRemoveThing(TestCreature)"}));
    EXPECT_TRUE(tile->isEmpty());
    EXPECT_EQ(tile->getFlags(), 0u);
    EXPECT_TRUE(tile->getCreatures().empty());
}

TEST_F(TileStackEventsTest, NoEventFiresWhileTileCallbacksAreOff)
{
    g_game.enableTileThingLuaCallback(false);
    const auto item = add("item", kinds::common());
    tile->removeThing(item);
    EXPECT_TRUE(events().empty());
}

} // namespace
