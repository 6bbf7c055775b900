/*
 * Checks how a thing answers for its appearance type, position, stack place, scale, mark colours,
 * drawability and life count. Most tests build a ThingType through ThingTypePeer, wrap it in a
 * TestThing of some kind and compare the accessors with a table of cases, often beside a thing
 * that has no type and must give neutral answers. Time-dependent tests create a ManualClock before
 * the thing and advance it by hand, so the expected fractions are exact. Tests that change the
 * client version use a fixture with a Lua state, and the counting test compares against the global
 * statistics as they stood when it began.
 */
#include "client/game-objects/thing.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/thingtype.h"
#include "framework/stats/stats.h"
#include "support/gamestatescope.h"
#include "support/logcapture.h"
#include "support/manualclock.h"
#include "support/scriptfixture.h"
#include "support/testthing.h"
#include "support/thingtypepeer.h"

#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pb = marlwick::protobuf::appearances;
using Kind = TestThing::Kind;

// Returns a fresh item type with id 100 whose flag word is exactly the given mask. Since the mask
// is written directly and not built from appearance data, a test can set combinations of bits
// freely, including all 64 at once.
std::shared_ptr<ThingType> typeWithFlags(uint64_t flags)
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer(*type).loaded(100, ThingCategoryItem).flags(flags);
    return type;
}

// One row ties an accessor to the single bit it should depend on. The name only labels failures,
// except that the prefix "isMoveable" selects a different check for a thing without type.
struct FlagCase
{
    const char* name;
    ThingFlagAttr bit;
    std::function<bool(Thing&)> test;
};

// Each accessor must read its own bit: a type with only that bit answers true, a type with every other bit
// false, and a thing without a type false.
TEST(ThingFlags, EveryFlagAccessorReadsItsOwnBitAndIsFalseWithoutType)
{
    const std::vector<FlagCase> cases = {
        {"isGround", ThingFlagAttrGround, [](Thing& t) { return t.isGround(); }},
        {"isGroundBorder", ThingFlagAttrGroundBorder, [](Thing& t) { return t.isGroundBorder(); }},
        {"isOnBottom", ThingFlagAttrOnBottom, [](Thing& t) { return t.isOnBottom(); }},
        {"isOnTop", ThingFlagAttrOnTop, [](Thing& t) { return t.isOnTop(); }},
        {"isContainer", ThingFlagAttrContainer, [](Thing& t) { return t.isContainer(); }},
        {"isStackable", ThingFlagAttrStackable, [](Thing& t) { return t.isStackable(); }},
        {"isForceUse", ThingFlagAttrForceUse, [](Thing& t) { return t.isForceUse(); }},
        {"isMultiUse", ThingFlagAttrMultiUse, [](Thing& t) { return t.isMultiUse(); }},
        {"isWritable", ThingFlagAttrWritable, [](Thing& t) { return t.isWritable(); }},
        {"isChargeable", ThingFlagAttrChargeable, [](Thing& t) { return t.isChargeable(); }},
        {"isWritableOnce", ThingFlagAttrWritableOnce, [](Thing& t) { return t.isWritableOnce(); }},
        {"isFluidContainer", ThingFlagAttrFluidContainer, [](Thing& t) { return t.isFluidContainer(); }},
        {"isSplash", ThingFlagAttrSplash, [](Thing& t) { return t.isSplash(); }},
        {"isNotWalkable", ThingFlagAttrNotWalkable, [](Thing& t) { return t.isNotWalkable(); }},
        {"isNotMoveable", ThingFlagAttrNotMoveable, [](Thing& t) { return t.isNotMoveable(); }},
        {"blockProjectile", ThingFlagAttrBlockProjectile, [](Thing& t) { return t.blockProjectile(); }},
        {"isNotPathable", ThingFlagAttrNotPathable, [](Thing& t) { return t.isNotPathable(); }},
        {"isPickupable", ThingFlagAttrPickupable, [](Thing& t) { return t.isPickupable(); }},
        {"isHangable", ThingFlagAttrHangable, [](Thing& t) { return t.isHangable(); }},
        {"isHookSouth", ThingFlagAttrHookSouth, [](Thing& t) { return t.isHookSouth(); }},
        {"isHookEast", ThingFlagAttrHookEast, [](Thing& t) { return t.isHookEast(); }},
        {"isRotateable", ThingFlagAttrRotateable, [](Thing& t) { return t.isRotateable(); }},
        {"hasLight", ThingFlagAttrLight, [](Thing& t) { return t.hasLight(); }},
        {"isDontHide", ThingFlagAttrDontHide, [](Thing& t) { return t.isDontHide(); }},
        {"isTranslucent", ThingFlagAttrTranslucent, [](Thing& t) { return t.isTranslucent(); }},
        {"hasDisplacement", ThingFlagAttrDisplacement, [](Thing& t) { return t.hasDisplacement(); }},
        {"hasElevation", ThingFlagAttrElevation, [](Thing& t) { return t.hasElevation(); }},
        {"isLyingCorpse", ThingFlagAttrLyingCorpse, [](Thing& t) { return t.isLyingCorpse(); }},
        {"isAnimateAlways", ThingFlagAttrAnimateAlways, [](Thing& t) { return t.isAnimateAlways(); }},
        {"hasMiniMapColor", ThingFlagAttrMinimapColor, [](Thing& t) { return t.hasMiniMapColor(); }},
        {"hasLensHelp", ThingFlagAttrLensHelp, [](Thing& t) { return t.hasLensHelp(); }},
        {"isFullGround", ThingFlagAttrFullGround, [](Thing& t) { return t.isFullGround(); }},
        {"isIgnoreLook", ThingFlagAttrIgnoreLook, [](Thing& t) { return t.isIgnoreLook(); }},
        {"isCloth", ThingFlagAttrCloth, [](Thing& t) { return t.isCloth(); }},
        {"isMarketable", ThingFlagAttrMarket, [](Thing& t) { return t.isMarketable(); }},
        {"isUsable", ThingFlagAttrUsable, [](Thing& t) { return t.isUsable(); }},
        {"isWrapable", ThingFlagAttrWrapable, [](Thing& t) { return t.isWrapable(); }},
        {"isUnwrapable", ThingFlagAttrUnwrapable, [](Thing& t) { return t.isUnwrapable(); }},
        {"hasWearOut", ThingFlagAttrWearOut, [](Thing& t) { return t.hasWearOut(); }},
        {"hasClockExpire", ThingFlagAttrClockExpire, [](Thing& t) { return t.hasClockExpire(); }},
        {"hasExpire", ThingFlagAttrExpire, [](Thing& t) { return t.hasExpire(); }},
        {"hasExpireStop", ThingFlagAttrExpireStop, [](Thing& t) { return t.hasExpireStop(); }},
        {"isPodium", ThingFlagAttrPodium, [](Thing& t) { return t.isPodium(); }},
        {"isTopEffect", ThingFlagAttrTopEffect, [](Thing& t) { return t.isTopEffect(); }},
        {"hasAction", ThingFlagAttrDefaultAction, [](Thing& t) { return t.hasAction(); }},
        {"isDecoKit", ThingFlagAttrDecoKit, [](Thing& t) { return t.isDecoKit(); }},
        {"isAmmo", ThingFlagAttrAmmo, [](Thing& t) { return t.isAmmo(); }},
        {"hasFloorChange", ThingFlagAttrFloorChange, [](Thing& t) { return t.hasFloorChange(); }},
        {"isDualWield", ThingFlagAttrDualWield, [](Thing& t) { return t.isDualWield(); }},
        // Reads the same bit the other way round.
        {"isMoveable (negated)", ThingFlagAttrNotMoveable, [](Thing& t) { return !t.isMoveable(); }},
    };
    // Shared by the whole second loop; it has no type, so accessors have to cope with a null type
    // pointer here.
    TestThing noType;
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The two masks are complements. An accessor that reads a wrong bit fails on the first
        // thing, because that bit is clear there, and also on the second, because that bit is set
        // there.
        TestThing onlyThisBit(typeWithFlags(thingFlagMask(c.bit)));
        TestThing everyOtherBit(typeWithFlags(~thingFlagMask(c.bit)));
        EXPECT_TRUE(c.test(onlyThisBit));
        EXPECT_FALSE(c.test(everyOtherBit));
    }
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The negated row's lambda would return true here, since isMoveable() is false without a
        // type. The accessor is therefore asked directly: a thing without type counts as neither
        // moveable nor not moveable. Renaming that row means changing this prefix too.
        if (std::string(c.name).starts_with("isMoveable"))
            EXPECT_FALSE(noType.isMoveable());
        else
            EXPECT_FALSE(c.test(noType));
    }
    // These two have no row in the table, so only their answer without a type is covered here.
    EXPECT_FALSE(noType.isOpaque());
    EXPECT_FALSE(noType.isLoading());
}

// The layer tests of the ground never hold for a creature, whatever its outfit's type says.
TEST(ThingFlags, CreaturesAreNeverGroundBorderBottomTopOrSingleAndTopGround)
{
    // With every flag set, a false answer below can come only from the thing's kind or from the
    // type's size, not from a missing bit.
    const uint64_t all = ~uint64_t{0};
    auto singleCell = typeWithFlags(all);
    // The arguments are size, layers, patterns x, y and z, and animation phases. The size is what
    // matters here: the "single" tests need a 1x1 type, while the "top" tests need a larger one
    // such as 2x2.
    ThingTypePeer(*singleCell).layout({1, 1}, 1, 1, 1, 1, 1);
    auto twoByTwo = typeWithFlags(all);
    ThingTypePeer(*twoByTwo).layout({2, 2}, 1, 1, 1, 1, 1);

    const std::vector<std::pair<const char*, std::function<bool(Thing&)>>> tests = {
        {"isGround", [](Thing& t) { return t.isGround(); }},
        {"isGroundBorder", [](Thing& t) { return t.isGroundBorder(); }},
        {"isOnBottom", [](Thing& t) { return t.isOnBottom(); }},
        {"isOnTop", [](Thing& t) { return t.isOnTop(); }},
        {"isSingleGround", [](Thing& t) { return t.isSingleGround(); }},
        {"isSingleGroundBorder", [](Thing& t) { return t.isSingleGroundBorder(); }},
    };
    // Kept apart from the list above because these need the 2x2 type and are additionally expected
    // to fail for the 1x1 item.
    const std::vector<std::pair<const char*, std::function<bool(Thing&)>>> topTests = {
        {"isTopGround", [](Thing& t) { return t.isTopGround(); }},
        {"isTopGroundBorder", [](Thing& t) { return t.isTopGroundBorder(); }},
    };
    // Item and creature share the same type object, so a difference between their answers is due
    // to the kind alone.
    TestThing item(singleCell, Kind::Item), creature(singleCell, Kind::Creature);
    TestThing bigItem(twoByTwo, Kind::Item), bigCreature(twoByTwo, Kind::Creature);
    for (const auto& [name, test] : tests) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(test(item));
        EXPECT_FALSE(test(creature));
    }
    for (const auto& [name, test] : topTests) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(test(bigItem));
        EXPECT_FALSE(test(bigCreature));
        // The 1x1 item carries the same flags as the big one, so this shows that size decides
        // between a single and a top ground.
        EXPECT_FALSE(test(item));
    }
    // A thing with the ground and layer bits is not common whatever its kind. A type with only an
    // unrelated bit such as stackable is common, but a thing without any type is not.
    EXPECT_FALSE(item.isCommon());
    EXPECT_FALSE(creature.isCommon());
    EXPECT_TRUE(TestThing(typeWithFlags(thingFlagMask(ThingFlagAttrStackable))).isCommon());
    EXPECT_FALSE(TestThing().isCommon());
}

// A type whose every value differs from the others and from the neutral one.
std::shared_ptr<ThingType> typeWithValues()
{
    // Values that come from appearance data go through applyAppearanceFlags, so its conversions
    // are tested as well. The rest, such as layout, real size and sales, is written straight into
    // the type by the peer.
    auto type = std::make_shared<ThingType>();
    pb::AppearanceFlags flags;
    flags.mutable_bank()->set_waypoints(150);
    flags.mutable_write()->set_max_text_length(250);
    flags.mutable_light()->set_brightness(7);
    flags.mutable_light()->set_color(33);
    flags.mutable_shift()->set_x(8);
    flags.mutable_shift()->set_y(6);
    flags.mutable_height()->set_elevation(16);
    flags.mutable_automap()->set_color(129);
    flags.mutable_lenshelp()->set_id(1112);
    flags.mutable_clothes()->set_slot(4);
    flags.mutable_default_action()->set_action(pb::PLAYER_ACTION_USE);
    flags.mutable_upgradeclassification()->set_upgrade_classification(3);
    flags.mutable_imbueable()->set_slot_count(2);
    flags.set_minimum_level(35);
    flags.set_weapon_type(pb::WEAPON_TYPE_AXE);
    flags.add_restrict_to_vocation(pb::PLAYER_PROFESSION_KNIGHT);
    flags.mutable_market()->set_category(pb::ITEM_CATEGORY_ARMORS);
    type->applyAppearanceFlags(flags);
    // The layout values 3 to 7 are layers, patterns x, y and z, and animation phases. They differ
    // from each other so that two swapped accessors cannot both pass. The sale record holds 10 and
    // 20 and the expected mean price is 20, not their average of 15.
    ThingTypePeer(*type)
        .loaded(100, ThingCategoryItem)
        .layout({2, 1}, 3, 4, 5, 6, 7)
        .realSize(64)
        .cyclopediaType(9)
        .proficiencyId(11)
        .npcSales({NPCData{"Ann", "Town", 10, 20, 0, ""}});
    return type;
}

// The lambdas widen every result to long long so that enums, bools, sizes and small integers fit
// one table. withoutType defaults to 0, and only rows whose neutral value differs name it.
struct ValueCase
{
    const char* name;
    std::function<long long(Thing&)> value;
    long long withType;
    long long withoutType = 0;
};

TEST(ThingValues, EveryValueAccessorReadsTheTypeAndIsNeutralWithout)
{
    // Some expected values are not the numbers fed in. The lens help id 1112 is cut to its low
    // byte, 1112 - 4 * 256 = 88, and hasAnimationPhases is true, hence 1, for 7 phases. Without a
    // type, the light colour is 215 and the width is -1 rather than 0.
    const std::vector<ValueCase> cases = {
        {"getGroundSpeed", [](Thing& t) { return t.getGroundSpeed(); }, 150},
        {"getMaxTextLength", [](Thing& t) { return t.getMaxTextLength(); }, 250},
        {"getDisplacementX", [](Thing& t) { return t.getDisplacementX(); }, 8},
        {"getDisplacementY", [](Thing& t) { return t.getDisplacementY(); }, 6},
        {"getDisplacement().y", [](Thing& t) { return t.getDisplacement().y; }, 6},
        {"getElevation", [](Thing& t) { return t.getElevation(); }, 16},
        {"getMinimapColor", [](Thing& t) { return t.getMinimapColor(); }, 129},
        {"getLensHelp", [](Thing& t) { return t.getLensHelp(); }, 1112 & 0xFF},
        {"getClothSlot", [](Thing& t) { return t.getClothSlot(); }, 4},
        {"getDefaultAction", [](Thing& t) { return t.getDefaultAction(); }, pb::PLAYER_ACTION_USE},
        {"getClassification", [](Thing& t) { return t.getClassification(); }, 3},
        {"getImbueSlots", [](Thing& t) { return t.getImbueSlots(); }, 2},
        {"getMinimumLevel", [](Thing& t) { return t.getMinimumLevel(); }, 35},
        // The loader keeps the market category of the weapon.
        {"getWeaponType", [](Thing& t) { return t.getWeaponType(); }, 17},
        {"getCyclopediaType", [](Thing& t) { return t.getCyclopediaType(); }, 9},
        {"getProficiencyId", [](Thing& t) { return t.getProficiencyId(); }, 11},
        {"getWidth", [](Thing& t) { return t.getWidth(); }, 2},
        {"getHeight", [](Thing& t) { return t.getHeight(); }, 1},
        {"getLayers", [](Thing& t) { return t.getLayers(); }, 3},
        {"getNumPatternX", [](Thing& t) { return t.getNumPatternX(); }, 4},
        {"getNumPatternY", [](Thing& t) { return t.getNumPatternY(); }, 5},
        {"getNumPatternZ", [](Thing& t) { return t.getNumPatternZ(); }, 6},
        {"getAnimationPhases", [](Thing& t) { return t.getAnimationPhases(); }, 7},
        {"getRealSize", [](Thing& t) { return t.getRealSize(); }, 64},
        {"getMeanPrice", [](Thing& t) { return t.getMeanPrice(); }, 20},
        {"getLight().intensity", [](Thing& t) { return t.getLight().intensity; }, 7},
        {"getLight().color", [](Thing& t) { return t.getLight().color; }, 33, 215},
        {"getMarketData().category", [](Thing& t) { return t.getMarketData().category; }, pb::ITEM_CATEGORY_ARMORS},
        {"getNpcSaleData().size()", [](Thing& t) { return t.getNpcSaleData().size(); }, 1},
        {"getRestrictVocation().size()", [](Thing& t) { return t.getRestrictVocation().size(); }, 1},
        {"getSize().width()", [](Thing& t) { return t.getSize().width(); }, 2, -1},
        {"hasAnimationPhases", [](Thing& t) { return t.hasAnimationPhases(); }, 1},
    };
    // Both things serve all rows, so the accessors must not depend on the order in which they are
    // called.
    TestThing typed(typeWithValues()), untyped;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value(typed), c.withType);
        EXPECT_EQ(c.value(untyped), c.withoutType);
    }
}

TEST(ThingValues, ThingsWithoutTypeShareTheNeutralRecords)
{
    // The accessors return references, so equal addresses prove that things without type read one
    // common record instead of a copy of their own. The reference also stays usable after the
    // thing is gone.
    TestThing first, second;
    EXPECT_EQ(first.getSize(), Size(-1, -1));
    EXPECT_EQ(&first.getSize(), &second.getSize());
    EXPECT_EQ(first.getLight(), (Light{0, 215}));
    EXPECT_EQ(&first.getLight(), &second.getLight());
    EXPECT_EQ(&first.getMarketData(), &second.getMarketData());
    EXPECT_TRUE(first.getMarketData().name.empty());
    EXPECT_EQ(&first.getNpcSaleData(), &second.getNpcSaleData());
    EXPECT_TRUE(first.getNpcSaleData().empty());
    EXPECT_TRUE(first.getRestrictVocation().empty());
    // Callers must be ready for a null animator here, unlike the records above, which exist even
    // without a type.
    EXPECT_EQ(first.getAnimator(), nullptr);
    EXPECT_EQ(first.getIdleAnimator(), nullptr);
    EXPECT_FALSE(first.isTall(true));
    EXPECT_FALSE(first.isSingleDimension());
}

TEST(ThingStack, ASlotAnswersItsSlotAndAThingOffEveryTileLogsTheFault)
{
    // The stack place 2 is stored first to show that it is ignored. x = 65535 marks a position
    // that is not on the map, y is 0x40 | 3 = 67, and the answer is z, so 4.
    TestThing item(nullptr, Kind::Item);
    item.setStackPos(2);
    item.setPosition({65535, 0x40 | 3, 4});
    EXPECT_EQ(item.getStackPos(), 4);

    TestThing placed;
    // On an ordinary map position the stored stack place is returned as it is.
    placed.setPosition({100, 100, 7});
    placed.setStackPos(3);
    EXPECT_EQ(placed.getStackPos(), 3);

    // Only an item lies in a slot: another kind there still needs a stack place.
    TestThing notPlaced;
    notPlaced.setPosition({65535, 10, 4});
    // Starts at 0 so that the -1 below must come from the call inside the lambda. The log text is
    // compared whole, so exactly one message may be written.
    int answer = 0;
    const std::string log = capturingLog([&] { answer = notPlaced.getStackPos(); });
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(log, "ERROR: got a thing with invalid stackpos\n");
}

// The flags of a row may overlap on purpose; expected is the layer number that must win.
struct PriorityCase
{
    const char* name;
    uint64_t flags;
    Kind kind;
    int expected;
};

// The client version's change is announced to scripts, so these tests run with a Lua state.
class ThingVersionTest : public ScriptTest
{
};

TEST_F(ThingVersionTest, StackPriorityOrdersTheLayersOfATile)
{
    GameStateScope game;
    // Any version above 800 would do; it keeps splashes at 5, the priority of common items,
    // instead of 0.
    game.clientVersion(860);
    // The first three rows also carry a bit of a later layer, which fixes the order of the checks:
    // ground with on-top gives 0, border with on-bottom gives 1, bottom with on-top gives 2. The
    // creature has a ground bit in its outfit type and still gets 4, so its kind comes before the
    // flags.
    const std::vector<PriorityCase> cases = {
        {"ground", thingFlagMask(ThingFlagAttrGround) | thingFlagMask(ThingFlagAttrOnTop), Kind::Item, 0},
        {"border", thingFlagMask(ThingFlagAttrGroundBorder) | thingFlagMask(ThingFlagAttrOnBottom), Kind::Item, 1},
        {"bottom", thingFlagMask(ThingFlagAttrOnBottom) | thingFlagMask(ThingFlagAttrOnTop), Kind::Item, 2},
        {"top", thingFlagMask(ThingFlagAttrOnTop), Kind::Item, 3},
        {"creature with a ground outfit", thingFlagMask(ThingFlagAttrGround), Kind::Creature, 4},
        {"splash", thingFlagMask(ThingFlagAttrSplash), Kind::Item, 5},
        {"common", 0, Kind::Item, 5},
    };
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestThing thing(typeWithFlags(c.flags), c.kind);
        EXPECT_EQ(thing.getStackPriority(), c.expected);
    }
}

TEST_F(ThingVersionTest, SplashesLieOnTheGroundLayerUpToVersion800)
{
    GameStateScope game;
    // The same thing is asked under both versions, so the priority has to be worked out on each
    // call and not remembered from the first one. 800 is the last version that gives 0, and 801
    // the first that gives 5.
    TestThing splash(typeWithFlags(thingFlagMask(ThingFlagAttrSplash)), Kind::Item);
    game.clientVersion(800);
    EXPECT_EQ(splash.getStackPriority(), 0);
    game.clientVersion(801);
    EXPECT_EQ(splash.getStackPriority(), 5);
}

TEST(ThingPosition, OnlyAChangedPositionIsReported)
{
    TestThing thing;
    // A new thing has an invalid position, which is also what the first report passes on as the
    // old position.
    EXPECT_FALSE(thing.getPosition().isValid());
    thing.setPosition({100, 200, 7}, 3);
    ASSERT_EQ(thing.positionChanges, 1);
    EXPECT_EQ(thing.lastNewPosition, (Position{100, 200, 7}));
    EXPECT_FALSE(thing.lastOldPosition.isValid());

    // Same position, different stack place: the change count stays at 1, so code that reacts to
    // position changes is not told about a move within the stack.
    thing.setPosition({100, 200, 7}, 5);
    EXPECT_EQ(thing.positionChanges, 1);

    // Only the floor differs, which is enough for a second report. The old position in it is the
    // one set before, not the invalid one from the start.
    thing.setPosition({100, 200, 6});
    ASSERT_EQ(thing.positionChanges, 2);
    EXPECT_EQ(thing.lastOldPosition, (Position{100, 200, 7}));
    EXPECT_EQ(thing.getPosition(), (Position{100, 200, 6}));
}

TEST(ThingScale, GrowsToItsScaleOverTheDurationThenStays)
{
    // Created before the scale is set, so that the start of the growth and the later readings use
    // the same hand-moved time.
    ManualClock clock;
    TestThing thing;
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 1.0f);
    thing.setScaleFactor(0.5f, 1000);
    // Growth starts from zero and is linear: after 250 of 1000 ms the factor is 0.5 * 0.25 =
    // 0.125, after 500 ms 0.25. From 1000 ms on it is held at 0.5 and does not overshoot.
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 0.0f);
    clock.advance(250);
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 0.125f);
    clock.advance(250);
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 0.25f);
    clock.advance(500);
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 0.5f);
    clock.advance(5000);
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 0.5f);

    // Without a duration the scale is reached at once.
    thing.setScaleFactor(2.0f, 0);
    EXPECT_FLOAT_EQ(thing.getScaleFactor(), 2.0f);
}

TEST(ThingMarks, MarkAndHighlightFollowTheirColourText)
{
    TestThing thing;
    EXPECT_FALSE(thing.isMarked());
    // White stands for "no mark", which is why setting "white" further down clears the mark again.
    EXPECT_EQ(thing.getMarkedColor(), Color::white);
    thing.setMarked("red");
    EXPECT_TRUE(thing.isMarked());
    EXPECT_FALSE(thing.isHighlighted());
    // Setting the same colour twice must not act as a toggle.
    thing.setMarked("red");
    EXPECT_TRUE(thing.isMarked());
    // The top byte is alpha, which pulses with time, so only the three colour bytes are compared.
    EXPECT_EQ(thing.getMarkedColor().rgba() & 0xFFFFFF, Color::red.rgba() & 0xFFFFFF);
    thing.setMarked("white");
    EXPECT_FALSE(thing.isMarked());

    // Mark and highlight are separate states: each one can be set while the other stays off.
    thing.setHighlight("#00ff00");
    EXPECT_TRUE(thing.isHighlighted());
    EXPECT_FALSE(thing.isMarked());
    thing.setHighlight("#ffffff");
    EXPECT_FALSE(thing.isHighlighted());
    EXPECT_EQ(thing.getHighlightColor(), Color::white);
}

TEST(ThingMarks, TheMarkPulsesBetween60And10PercentOnceASecond)
{
    ManualClock clock(2'000'000);
    TestThing thing;
    thing.setMarked("blue");
    thing.setHighlight("yellow");
    // Each pair holds the time to add, not a point in time, and the alpha expected afterwards. The
    // pulse falls from 0.6 to 0.1 in 500 ms and climbs back in the next 500, a change of 0.001 per
    // ms: 250 ms in, it is 0.6 - 0.25 = 0.35.
    const std::vector<std::pair<int, float>> steps = {{0, 0.6f}, {250, 0.35f}, {250, 0.1f}, {250, 0.35f}, {250, 0.6f}};
    for (const auto& [advance, alpha] : steps) {
        clock.advance(advance);
        SCOPED_TRACE(clock.millis());
        const Color& marked = thing.getMarkedColor();
        EXPECT_NEAR(marked.a(), alpha, 1e-5);
        // The packed alpha byte is cut off, not rounded: 0.1 * 255 = 25.5 gives 25, and 0.35 * 255
        // = 89.25 gives 89. The cast in the expected value does the same.
        EXPECT_EQ(marked.rgba() >> 24, static_cast<uint32_t>(alpha * 255.0f));
        EXPECT_EQ(marked.rgba() & 0xFFFFFF, Color::blue.rgba() & 0xFFFFFF);
        EXPECT_NEAR(thing.getHighlightColor().a(), alpha, 1e-5);
    }
}

// Reading the mark while the clock moves leaves the colour that was set, its own alpha included.
TEST(ThingMarks, ReadingThePulseKeepsTheStoredColour)
{
    // Derives from TestThing to reach the stored colours, which the public getters return only
    // with the pulsing alpha put in.
    struct MarkPeek : TestThing
    {
        const Color& storedMark() const { return m_markedColor; }
        const Color& storedHighlight() const { return m_highlightColor; }
    };
    ManualClock clock(2'000'000);
    MarkPeek thing;
    // The last two hex digits are the colour's own alpha, 0x80 and 0x40. Neither matches a pulse
    // value used below, so an overwritten colour would show.
    thing.setMarked("#0000ff80");
    thing.setHighlight("#ffff0040");
    // Copies, not references: a reference would follow a change of the member and the comparisons
    // in the loop would pass regardless.
    const Color mark = thing.storedMark();
    const Color highlight = thing.storedHighlight();
    // The last step ends 625 ms into the pulse, on its rising half: 0.1 + 0.125 = 0.225.
    const std::vector<std::pair<int, float>> steps = {{0, 0.6f}, {250, 0.35f}, {250, 0.1f}, {125, 0.225f}};
    for (const auto& [advance, alpha] : steps) {
        clock.advance(advance);
        SCOPED_TRACE(clock.millis());
        EXPECT_NEAR(thing.getMarkedColor().a(), alpha, 1e-5);
        EXPECT_NEAR(thing.getHighlightColor().a(), alpha, 1e-5);
        EXPECT_EQ(thing.storedMark(), mark);
        EXPECT_EQ(thing.storedHighlight(), highlight);
    }
    EXPECT_EQ(mark.rgba() >> 24, 0x80u);
}

// The fields are the conditions for drawing: a type, the type's opacity, a client id, the thing's
// own switch, and the alpha of the colour it is drawn with.
struct DrawCase
{
    const char* name;
    bool hasType;
    float opacity;
    uint16_t id;
    bool canDraw;
    float alpha;
    bool expected;
};

TEST(ThingDrawing, DrawsOnlyWhatWouldShow)
{
    // The first row passes with both opacity and alpha at 0.004, so each is compared on its own;
    // their product, 0.000016, would be far below the limit. At exactly 0.003 either one already
    // prevents drawing. The other rows each break one condition and leave the rest fulfilled.
    const std::vector<DrawCase> cases = {
        {"visible", true, 0.004f, 1, true, 0.004f, true},
        {"colour at the threshold", true, 1.0f, 1, true, 0.003f, false},
        {"opacity at the threshold", true, 0.003f, 1, true, 1.0f, false},
        {"client id 0", true, 1.0f, 0, true, 1.0f, false},
        {"drawing switched off", true, 1.0f, 1, false, 1.0f, false},
        {"no type", false, 1.0f, 1, true, 1.0f, false},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = typeWithFlags(0);
        ThingTypePeer::Looks looks;
        looks.opacity = c.opacity;
        ThingTypePeer(*type).looks(looks);
        TestThing thing(c.hasType ? type : nullptr);
        // canDraw is overloaded: with a bool it sets the thing's switch, with a colour it asks
        // whether the thing would show.
        thing.setClientId(c.id);
        thing.canDraw(c.canDraw);
        EXPECT_EQ(thing.canDraw(Color::fromChannels(1, 1, 1, c.alpha)), c.expected);
    }
}

// The things' line of the object counts: alive, destroyed, created.
std::string thingCounts()
{
    // The things' counts are on the fourth line of the report, hence three line breaks are
    // skipped. A change in the order of the report's lines breaks this helper.
    const std::string report = g_stats.getWidgetsInfo(0, false);
    size_t line = 0;
    for (int skip = 0; skip < 3; ++skip)
        line = report.find('\n', line) + 1;
    return report.substr(line, report.find('\n', line) - line);
}

TEST(ThingCounts, EveryThingIsCountedWhenMadeAndWhenDestroyed)
{
    const auto countsAfter = [](int alive, int destroyed, int created) {
        return fmt::format("{}|{}|{}", alive, destroyed, created);
    };
    // The counters are global and already hold the things of earlier tests, so all expectations
    // are relative to this reading. The assertion on three parsed numbers stops the test if the
    // line has another form.
    const std::string before = thingCounts();
    int alive = 0, destroyed = 0, created = 0;
    ASSERT_EQ(std::sscanf(before.c_str(), "%d|%d|%d", &alive, &destroyed, &created), 3);
    {
        // The inner scope makes the destruction happen before the last check. Creating the type
        // for the second thing does not count as a thing, so the numbers rise by 2.
        TestThing first, second(typeWithFlags(0), Kind::Creature);
        EXPECT_EQ(thingCounts(), countsAfter(alive + 2, destroyed, created + 2));
        // A copy (an item's clone) is made too: its destruction must not count one more than were made.
        const TestThing copy(second);
        EXPECT_EQ(thingCounts(), countsAfter(alive + 3, destroyed, created + 3));
    }
    // All three are gone: alive is back at its first value, while destroyed and created have both
    // risen by 3. Without counting the copy, created would have risen by only 2.
    EXPECT_EQ(thingCounts(), countsAfter(alive, destroyed + 3, created + 3));
}

} // namespace
