/*
 * Builds appearance messages in memory and unserializes them into a ThingType, to pin how frame
 * groups become one layout and one sprite list. addGroup turns a GroupShape into a protobuf frame
 * group, and the groups' sprites are joined in the order they were added. Groups of different
 * shapes are brought to the largest one by copying sprites. Groups that do not match their own
 * layout, or that grow past 4096 sprites in total, end in an error whose whole text is compared.
 */
#include "client/game-objects/animator.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/thingtype.h"
#include "support/errorof.h"
#include "support/gamestatescope.h"
#include "support/thingtypepeer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace pb = marlwick::protobuf::appearances;

// One frame group to be built. To be accepted it needs x * y * z * layers * phases sprites, so
// with the defaults exactly one.
struct GroupShape
{
    uint32_t x{1}, y{1}, z{1}, layers{1};
    std::vector<uint32_t> sprites;
    int phases{1};
    pb::FIXED_FRAME_GROUP fixed{pb::FIXED_FRAME_GROUP_OBJECT_INITIAL};
};

// Takes the shape as it is, without checking the sprite count, since the failure cases need groups
// that do not fit.
void addGroup(pb::Appearance& appearance, const GroupShape& shape)
{
    auto* group = appearance.add_frame_group();
    group->set_fixed_frame_group(shape.fixed);
    auto* info = group->mutable_sprite_info();
    info->set_pattern_width(shape.x);
    info->set_pattern_height(shape.y);
    info->set_pattern_depth(shape.z);
    info->set_layers(shape.layers);
    for (const uint32_t sprite : shape.sprites)
        info->add_sprite_id(sprite);
    // mutable_animation creates the animation message on first use, so a group of one phase must
    // not reach it and stays without an animation.
    for (int phase = 0; phase < shape.phases && shape.phases > 1; ++phase) {
        auto* spritePhase = info->mutable_animation()->add_sprite_phase();
        spritePhase->set_duration_min(100);
        spritePhase->set_duration_max(200);
    }
}

// Consecutive ids from first: range(3, 3) is 3, 4, 5, and a count of 0 gives an empty list.
std::vector<uint32_t> range(uint32_t first, uint32_t count)
{
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i)
        ids[i] = first + i;
    return ids;
}

TEST(ThingTypeAppearance, TakesIdentityTextsFlagsAndOneGroupsLayout)
{
    pb::Appearance appearance;
    appearance.set_name("lamp");
    appearance.set_description("a brass lamp");
    appearance.mutable_flags()->set_take(true);
    // Two columns in three phases need 2 * 3 = 6 sprites.
    addGroup(appearance, {.x = 2, .y = 1, .z = 1, .layers = 1, .sprites = {5, 6, 7, 8, 9, 10}, .phases = 3});
    // Opacity belongs to the group's sprite info, not to the flags, so it can be set only once
    // group 0 exists.
    appearance.mutable_frame_group(0)->mutable_sprite_info()->set_is_opaque(true);
    ThingType type;
    type.unserializeAppearance(40, ThingCategoryItem, appearance);
    EXPECT_FALSE(type.isNull());
    EXPECT_EQ(type.getId(), 40);
    EXPECT_EQ(type.getCategory(), ThingCategoryItem);
    EXPECT_EQ(type.getName(), "lamp");
    EXPECT_EQ(type.getDescription(), "a brass lamp");
    EXPECT_TRUE(type.isPickupable());
    EXPECT_TRUE(type.isOpaque());
    EXPECT_EQ(type.getNumPatternX(), 2);
    EXPECT_EQ(type.getLayers(), 1);
    EXPECT_EQ(type.getSprites(), (std::vector<uint32_t>{5, 6, 7, 8, 9, 10}));
    // One texture entry for each phase.
    EXPECT_EQ(type.getTextures().size(), 3u);
    // One large sprite per frame: phase 2's second column is the last sprite.
    EXPECT_EQ(type.getSprites()[type.getSpriteIndex(-1, -1, 0, 1, 0, 0, 2)], 10u);
}

TEST(ThingTypeAppearance, AnimatedGroupsGiveTheMovingOrTheIdleAnimator)
{
    pb::Appearance appearance;
    // The idle group comes first, so its sprites 1 and 2 lead the joined list and the moving
    // group's 3 to 5 follow. The fixed group kind decides which animator each one fills.
    addGroup(appearance, {.sprites = range(1, 2), .phases = 2, .fixed = pb::FIXED_FRAME_GROUP_OUTFIT_IDLE});
    addGroup(appearance, {.sprites = range(3, 3), .phases = 3, .fixed = pb::FIXED_FRAME_GROUP_OUTFIT_MOVING});
    ThingType type;
    type.unserializeAppearance(128, ThingCategoryCreature, appearance);
    EXPECT_EQ(type.getAnimationPhases(), 3);
    EXPECT_EQ(type.getIdleAnimationPhases(), 2);
    // Both groups' phases count here, 2 + 3, while getAnimationPhases gives only the moving ones.
    EXPECT_EQ(type.getTextures().size(), 5u);
    EXPECT_EQ(type.getSprites(), range(1, 5));
}

TEST(ThingTypeAppearance, UnevenGroupsAreLaidOutAsTheLargest)
{
    pb::Appearance appearance;
    // One index formula serves every phase of the type, so all groups need the same number of
    // sprites per phase. The single column is therefore copied four times to match the second
    // group.
    addGroup(appearance, {.x = 1, .sprites = {10}});
    addGroup(appearance, {.x = 4, .sprites = {20, 21, 22, 23}});
    ThingType type;
    type.unserializeAppearance(7, ThingCategoryItem, appearance);
    EXPECT_EQ(type.getNumPatternX(), 4);
    EXPECT_EQ(type.getSprites(), (std::vector<uint32_t>{10, 10, 10, 10, 20, 21, 22, 23}));
}

// Two layers and two rows against one layer and one row: the smaller group repeats its last layer and row.
TEST(ThingTypeAppearance, NormalisationRepeatsTheLastLayerAndPatternOfEachAxis)
{
    pb::Appearance appearance;
    // At 2 x 2 patterns and two layers each group takes 8 sprites. The first has one layer and one
    // row, so 1 and 2 are doubled per layer and the whole row is repeated. The second has one
    // column, so the pair 30, 31 is repeated before 32, 33.
    addGroup(appearance, {.x = 2, .sprites = {1, 2}});
    addGroup(appearance, {.x = 1, .y = 2, .layers = 2, .sprites = {30, 31, 32, 33}});
    ThingType type;
    type.unserializeAppearance(7, ThingCategoryItem, appearance);
    EXPECT_EQ(type.getNumPatternX(), 2);
    EXPECT_EQ(type.getNumPatternY(), 2);
    EXPECT_EQ(type.getLayers(), 2);
    // Order per group: y, x, layer (innermost).
    EXPECT_EQ(type.getSprites(), (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 30, 31, 30, 31, 32, 33, 32, 33}));
}

TEST(ThingTypeAppearance, OverAnOlderThingTypeFileOnlyTheFlagsAreRead)
{
    GameStateScope game;
    game.features({Mwk::GameOlderAssetFilesWithAppearanceFlags});
    pb::Appearance appearance;
    appearance.mutable_flags()->set_unpass(true);
    // Zero columns would be an error in the normal mode; here the group is passed over before its
    // layout is checked.
    addGroup(appearance, {.x = 0, .sprites = {1, 2, 3}});
    ThingType type;
    type.unserializeAppearance(100, ThingCategoryItem, appearance);
    EXPECT_TRUE(type.isNotWalkable());
    EXPECT_TRUE(type.getSprites().empty());
    EXPECT_EQ(type.getNumPatternX(), 0);
}

// Groups added in order to one appearance, and the exact error text they must give.
struct BadGroupCase
{
    const char* name;
    std::vector<GroupShape> groups;
    std::string error;
};

TEST(ThingTypeAppearance, GroupsWhoseSpritesDoNotFitTheirLayoutFail)
{
    // The error names the category and id, "effect 9", for a bad group, but the total limit has a
    // text of its own. In the last row 2048 phases widened to two columns make 4096 sprites, and
    // the second group's 2 go past the limit although the message itself holds only 2050.
    const std::vector<BadGroupCase> cases = {
        {"no layers", {{.layers = 0, .sprites = {}}}, "effect 9 has a frame group without layers or patterns"},
        {"no columns", {{.x = 0, .sprites = {1}}}, "effect 9 has a frame group without layers or patterns"},
        {"no depth after a good group",
         {{.sprites = {1}}, {.z = 0, .sprites = {}}},
         "effect 9 has a frame group without layers or patterns"},
        {"too few", {{.x = 2, .sprites = {1}}}, "effect 9 has a frame group of 1 sprites where its layout needs 2"},
        {"too many", {{.sprites = {1, 2}}}, "effect 9 has a frame group of 2 sprites where its layout needs 1"},
        {"phases not counted",
         {{.sprites = {1}, .phases = 2}},
         "effect 9 has a frame group of 1 sprites where its layout needs 2"},
        // 256 columns are kept in 8 bits: no list can match them.
        {"too wide", {{.x = 256, .sprites = range(1, 256)}}, "effect 9 has a frame group without layers or patterns"},
        {"over 4096",
         {{.x = 64, .y = 64, .sprites = range(1, 4096)}, {.sprites = {1}}},
         "a thing type has more than 4096 sprites"},
        // Copies of the smaller group's sprites count against the same limit.
        {"over 4096 once laid out",
         {{.sprites = range(1, 2048), .phases = 2048}, {.x = 2, .sprites = {1, 2}}},
         "a thing type has more than 4096 sprites"},
    };
    for (const BadGroupCase& row : cases) {
        SCOPED_TRACE(row.name);
        pb::Appearance appearance;
        for (const GroupShape& shape : row.groups)
            addGroup(appearance, shape);
        ThingType type;
        // A failed load may leave a type half filled, so each row has its own.
        EXPECT_EQ(errorOf([&] { type.unserializeAppearance(9, ThingCategoryEffect, appearance); }), row.error);
    }
}

TEST(ThingTypeAppearance, ExactlyFourThousandNinetySixSpritesLoad)
{
    pb::Appearance appearance;
    // The limit is inclusive: 64 * 32 = 2048 per group, twice, is exactly 4096. Both groups have
    // the same shape, so no copies are added.
    addGroup(appearance, {.x = 64, .y = 32, .sprites = range(1, 2048)});
    addGroup(appearance, {.x = 64, .y = 32, .sprites = range(1, 2048)});
    ThingType type;
    type.unserializeAppearance(9, ThingCategoryMissile, appearance);
    EXPECT_EQ(type.getSprites().size(), 4096u);
}

} // namespace
