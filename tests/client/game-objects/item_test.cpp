#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/item.h"
#include "client/map/tile.h"
#include "framework/luaengine/luavaluecasts.h"
#include "client/game/gameconfig.h"
#include "itemtesting.h"
#include "support/resourcefixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace itemtypes;
using Patterns = PatternProbe::Patterns;

const Position kSquare{100, 100, 7};

class ItemTest : public testing::Test
{
protected:
    void SetUp() override { m_world.emplace(); }
    void TearDown() override { m_world.reset(); }

    ItemWorld& world() { return *m_world; }
    // The patterns of an item of that type and count or fluid, placed on the map square.
    static Patterns patternsOf(uint16_t id, uint16_t countOrSubType, const Position& at = kSquare)
    {
        const auto probe = PatternProbe::make(id);
        probe->setCount(countOrSubType);
        probe->setPosition(at);
        return probe->patterns();
    }

private:
    std::optional<ItemWorld> m_world;
};

TEST_F(ItemTest, AFourByTwoStackShowsItsCount)
{
    const std::pair<uint16_t, Patterns> cases[] = {
        {0, {0, 0, 0}},  {1, {0, 0, 0}},  {4, {3, 0, 0}},  {5, {0, 1, 0}},  {9, {0, 1, 0}},   {10, {1, 1, 0}},
        {24, {1, 1, 0}}, {25, {2, 1, 0}}, {49, {2, 1, 0}}, {50, {3, 1, 0}}, {100, {3, 1, 0}},
    };
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(patternsOf(kStack, count), expected) << count;
    // Two rows of two are no count pictures: the square's place picks the pattern, as for any plain item.
    EXPECT_EQ(patternsOf(kStackSquare, 2, {101, 103, 7}), (Patterns{1, 1, 0}));
    EXPECT_EQ(patternsOf(kPlain, 2, {103, 104, 7}), (Patterns{1, 2, 1}));
}

TEST_F(ItemTest, TheCountOfAnItemAlreadyPlacedRedrawsItsPile)
{
    const auto probe = PatternProbe::make(kStack);
    probe->setPosition(kSquare);
    probe->setCount(30);
    EXPECT_EQ(probe->patterns(), (Patterns{2, 1, 0}));
    probe->setSubType(3);
    EXPECT_EQ(probe->patterns(), (Patterns{2, 0, 0}));
    EXPECT_EQ(probe->getCount(), 3);
}

TEST_F(ItemTest, FluidsPickTheirColourPatternWithOrWithoutTheNewFluidList)
{
    struct FluidCase
    {
        bool newFluids;
        uint16_t id;
        uint16_t fluid;
        Patterns expected;
    };
    const FluidCase cases[] = {
        {false, kFluid, 2, {2, 0, 0}},
        {true, kFluid, 2, {3, 1, 0}},   // fluid 2 is colour 7
        {true, kFluid, 19, {2, 0, 0}},  // colour 10 wraps in both directions
        {true, kFluid, 20, {1, 0, 0}},  // colour 9
        {true, kFluid, 21, {0, 0, 0}},  // past the list: no colour
        {false, kFluid, 6, {2, 1, 0}},
        // A splash whose file declared no patterns has the one pattern 0, whatever the fluid.
        {false, kFlatSplash, 7, {0, 0, 0}},
        {true, kFlatSplash, 2, {0, 0, 0}},
    };
    for (const FluidCase& fluidCase : cases) {
        SCOPED_TRACE(testing::Message() << fluidCase.fluid << (fluidCase.newFluids ? " new" : " old"));
        g_game.setFeature(Mwk::GameNewFluids, fluidCase.newFluids);
        EXPECT_EQ(patternsOf(fluidCase.id, fluidCase.fluid), fluidCase.expected);
    }
}

TEST_F(ItemTest, AHangingItemTurnsToTheHookOfItsWall)
{
    struct HookCase
    {
        std::optional<uint16_t> wall;
        uint16_t hanger;
        int patternX;
    };
    const HookCase cases[] = {
        {kSouthWall, kHanger, 1},
        {kSouthWall, kTwoHanger, 1},
        {kSouthWall, kNarrowHanger, 0},
        {kEastWall, kHanger, 2},
        {kEastWall, kTwoHanger, 0},
        // A wall without hooks, and a tile with no wall: the hanger stays in pattern 0, whatever its square.
        {kPlain, kHanger, 0},
        {std::nullopt, kHanger, 0},
    };
    // On an odd column, where the position rule would pick pattern 1.
    const Position square{101, 100, 7};
    for (const HookCase& hookCase : cases) {
        SCOPED_TRACE(testing::Message() << hookCase.wall.value_or(0) << " " << hookCase.hanger);
        g_map.clean();
        const TilePtr tile = g_map.createTile(square);
        if (hookCase.wall) tile->addThing(Item::create(*hookCase.wall), -1);
        const auto hanger = PatternProbe::make(hookCase.hanger);
        tile->addThing(hanger, -1);
        EXPECT_EQ(hanger->patterns(), (Patterns{hookCase.patternX, 0, 0}));
    }
    // Off the map there is no tile to ask.
    g_map.clean();
    EXPECT_EQ(patternsOf(kHanger, 0, square), (Patterns{0, 0, 0}));
}

TEST_F(ItemTest, DecayCountsDownOnTheClockAndFreezesWhatIsLeft)
{
    const ItemPtr item = Item::create(kPlain);
    item->setDurationTime(10);
    EXPECT_EQ(item->getDurationTime(), 10u);
    item->setDecaying(true);
    world().clock().advance(8'500);
    EXPECT_EQ(item->getDurationTime(), 1u);
    // Turning it on again changes nothing: the end stays where it was.
    item->setDecaying(true);
    // Stopped 1,500 ms before the end, the half second left counts as a whole one.
    item->setDecaying(false);
    EXPECT_FALSE(item->isDecaying());
    EXPECT_EQ(item->getDurationTime(), 2u);
    world().clock().advance(60'000);
    EXPECT_EQ(item->getDurationTime(), 2u);

    item->setDecaying(true);
    world().clock().advance(5'000);
    EXPECT_EQ(item->getDurationTime(), 0u);
    item->setDecaying(false);
    EXPECT_EQ(item->getDurationTime(), 0u);

    // A new duration while decaying moves the end.
    item->setDecaying(true);
    item->setDurationTime(3);
    world().clock().advance(1'000);
    EXPECT_EQ(item->getDurationTime(), 2u);
}

TEST_F(ItemTest, AnIdWithoutAnItemTypeBecomesZero)
{
    const std::pair<uint32_t, uint16_t> cases[] = {
        {kPlain, kPlain}, {kCount - 1, kCount - 1}, {0, 0}, {kCount, 0}, {65535, 0}, {70'000, 0},
    };
    for (const auto& [id, stored] : cases) {
        const ItemPtr item = Item::create(kPlain);
        item->setId(id);
        EXPECT_EQ(item->getId(), stored) << id;
    }
    const ItemPtr none = Item::create(kCount);
    EXPECT_EQ(none->getId(), 0);
    EXPECT_FALSE(none->canDraw(Color::white));
    EXPECT_TRUE(Item::create(kPlain)->canDraw(Color::white));
}

TEST_F(ItemTest, TheSubTypeOfAPlainItemFollowsTheClientVersion)
{
    struct SubTypeCase
    {
        uint16_t version;
        uint16_t id;
        uint16_t subType;
    };
    const SubTypeCase cases[] = {
        {862, kPlain, 1}, {863, kPlain, 0}, {862, kFluid, 5}, {863, kFluid, 5}, {863, kFlatSplash, 5},
    };
    for (const SubTypeCase& subTypeCase : cases) {
        world().game().clientVersion(subTypeCase.version);
        const ItemPtr item = Item::create(subTypeCase.id);
        item->setSubType(5);
        EXPECT_EQ(item->getSubType(), subTypeCase.subType) << subTypeCase.version << " " << subTypeCase.id;
        EXPECT_EQ(item->getCountOrSubType(), 5);
        // Only a stackable item counts more than one.
        EXPECT_EQ(item->getCount(), 1);
    }
}

TEST_F(ItemTest, ItemsOfOneTypeShowTheSamePhaseAtTheSameTime)
{
    // The game setup's default of 500 ms a frame.
    const ItemPtr first = Item::create(kAnimated);
    world().clock().advance(700);
    const ItemPtr second = Item::create(kAnimated);
    // Four phases of 500 ms: the cycle is 2 s long and began at a whole multiple of it.
    const int start = static_cast<int>(world().clock().millis() % 2000 / 500);
    for (int step = 0; step < 6; ++step) {
        const int expected = (start + step) % 4;
        EXPECT_EQ(first->calculateAnimationPhase(), expected) << step;
        EXPECT_EQ(second->calculateAnimationPhase(), expected) << step;
        world().clock().advance(500);
    }
    second->setAnimate(false);
    EXPECT_EQ(second->calculateAnimationPhase(), 0);
    EXPECT_EQ(Item::create(kPlain)->calculateAnimationPhase(), 0);
}

TEST_F(ItemTest, AnIdleAnimatorSetsThePaceInsteadOfTheClock)
{
    const ItemPtr item = Item::create(kIdle);
    std::vector<int> phases;
    for (int step = 0; step < 4; ++step) {
        phases.push_back(item->calculateAnimationPhase());
        world().clock().advance(100);
    }
    // The animator's phases last 100 ms: each step shows another one, where the clock's frames of 500 ms would
    // have shown the same phase all along.
    for (size_t step = 1; step < phases.size(); ++step)
        EXPECT_NE(phases[step], phases[step - 1]) << step;
}

TEST_F(ItemTest, AClonedItemCopiesEveryFieldAndKeepsItsOwnAttachmentList)
{
    const ItemPtr source = Item::create(kStack);
    source->setCount(7);
    source->setTooltip("heavy");
    source->setTier(3);
    source->setCharges(9);
    source->setQuiverAmmoCount(40);
    source->setDurationTime(12);
    source->setColor(Color::red);
    source->setPosition(kSquare);
    source->setMarked("#00ff00");
    source->attachEffect(AttachedEffect::create(kPlain, ThingCategoryItem));
    luavalue_push(source);
    g_lua.setGlobal("source");
    g_lua.runBuffer("source.label = 'mine'", "=test");

    const ItemPtr copy = source->clone();
    EXPECT_EQ(copy->getId(), kStack);
    EXPECT_EQ(copy->getCount(), 7);
    EXPECT_EQ(copy->getTooltip(), "heavy");
    EXPECT_EQ(copy->getTier(), 3);
    EXPECT_EQ(copy->getCharges(), 9u);
    EXPECT_EQ(copy->getQuiverAmmoCount(), 40u);
    EXPECT_EQ(copy->getDurationTime(), 12u);
    EXPECT_EQ(copy->getColor(), Color::red);
    EXPECT_EQ(copy->getPosition(), kSquare);
    EXPECT_TRUE(copy->isMarked());

    // The same script fields, the same effect, but a list of its own.
    luavalue_push(copy);
    g_lua.setGlobal("copy");
    g_lua.evaluateExpression("copy.label", "=eval");
    EXPECT_EQ(g_lua.popString(), "mine");
    ASSERT_EQ(copy->getAttachedEffects().size(), 1u);
    EXPECT_EQ(copy->getAttachedEffects().front(), source->getAttachedEffects().front());
    copy->clearAttachedEffects(true);
    EXPECT_EQ(source->getAttachedEffects().size(), 1u);
}

TEST_F(ItemTest, AnItemWithoutTypeAnswersNeutrally)
{
    const ItemPtr item = Item::create(0);
    EXPECT_EQ(item->getName(), "");
    EXPECT_EQ(item->getExactSize(), 0);
    EXPECT_EQ(Item::create(kNamed)->getName(), "brass mug");
    g_things.terminate();
    EXPECT_EQ(item->getThingType(), nullptr);
    EXPECT_FALSE(item->isStackable());
    EXPECT_EQ(item->calculateAnimationPhase(), 0);
    g_things.init();
}

// The game setup is the scripts' document: it may set no ticks per frame at all.
class ItemTicksSetup : public WorkDirTest
{
protected:
    void TearDown() override
    {
        setTicks("500");
        WorkDirTest::TearDown();
    }
    void setTicks(const std::string& ticks) const
    {
        m_temp.write("work/data/setup.mwml", "game\n  render\n    item-ticks-per-frame: " + ticks + "\n");
        g_gameConfig.init();
    }
};

TEST_F(ItemTicksSetup, NoTicksPerFrameHoldsTheFirstPhase)
{
    setTicks("0");
    ASSERT_EQ(g_gameConfig.getItemTicksPerFrame(), 0);
    ItemWorld world;
    const ItemPtr item = Item::create(kAnimated);
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(item->calculateAnimationPhase(), 0) << step;
        world.clock().advance(700);
    }
}

} // namespace
