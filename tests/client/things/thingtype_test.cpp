/*
 * Checks the arithmetic, defaults and predicates of a thing type without loading an asset file.
 * Each test fills a bare ThingType through ThingTypePeer and then asks its public getters. The
 * layout call takes the size in cells, the layers, the x, y and z patterns and the phases, in that
 * order, and the index, phase and shape tests all build on these numbers.
 */
#include "client/things/thingtype.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One call of getSpriteIndex and its answer; w and h pick a cell inside the frame, and -1 for both
// asks for the frame as one sprite.
struct SpriteIndexCase
{
    int w, h, layer, x, y, z, phase;
    uint32_t expected;
};

// 2 x 2 cells, two layers, 2 x 1 x 1 patterns, three phases: 48 sprites.
TEST(ThingTypeIndexes, SpriteIndexWalksCellsLayersPatternsAndPhases)
{
    ThingType type;
    ThingTypePeer(type).layout({2, 2}, 2, 2, 1, 1, 3);
    // The steps are 1 for w, 2 for h, 4 for a layer, 8 for x and 16 for a phase, so the last
    // sprite is 1 + 2 + 4 + 8 + 32 = 47. Phases wrap at three: 4 reads as 1 and 5 as 2. With both
    // cells at -1 the index is (2 * 2 + 1) * 2 + 1 = 11. With only w at -1 the cell terms stay,
    // giving -1 + 4 + 8 + 32 = 43.
    const std::vector<SpriteIndexCase> cases = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 1},
        {0, 1, 0, 0, 0, 0, 0, 2},
        {0, 0, 1, 0, 0, 0, 0, 4},
        {0, 0, 0, 1, 0, 0, 0, 8},
        {0, 0, 0, 0, 0, 0, 1, 16},
        {1, 1, 1, 1, 0, 0, 2, 47},
        {0, 0, 0, 0, 0, 0, 4, 16},
        {1, 1, 1, 1, 0, 0, 5, 47},
        // One large sprite per frame: the cell terms drop out only when both are -1.
        {-1, -1, 1, 1, 0, 0, 2, 11},
        {-1, -1, 0, 0, 0, 0, 0, 0},
        {-1, 0, 1, 1, 0, 0, 2, 43},
    };
    for (const SpriteIndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " h " << c.h << " layer " << c.layer << " x " << c.x
                                        << " phase " << c.phase);
        EXPECT_EQ(type.getSpriteIndex(c.w, c.h, c.layer, c.x, c.y, c.z, c.phase), c.expected);
    }
}

TEST(ThingTypeIndexes, ATypeWithoutPhasesTakesPhaseZero)
{
    ThingType type;
    // No remainder can be taken by a count of zero, so the phase term drops out: 1 + 2 + 4 + 8 =
    // 15 for cells, and 1 * 2 + 1 = 3 for a whole frame.
    ThingTypePeer(type).layout({2, 2}, 2, 2, 1, 1, 0);
    EXPECT_EQ(type.getSpriteIndex(1, 1, 1, 1, 0, 0, 5), 15u);
    EXPECT_EQ(type.getSpriteIndex(-1, -1, 1, 1, 0, 0, 7), 3u);
    EXPECT_EQ(ThingType().getSpriteIndex(0, 0, 0, 0, 0, 0, 3), 0u);
}

TEST(ThingTypeIndexes, TextureIndexWalksLayersAndPatterns)
{
    ThingType type;
    // Here the layer is the outermost term, unlike in the sprite index. The steps are 1 for x, 2
    // for y, 6 for z and 12 for a layer, so the last of the 24 entries is 12 + 1 + 4 + 6 = 23.
    ThingTypePeer(type).layout({1, 1}, 2, 2, 3, 2, 1);
    struct Case
    {
        int layer, x, y, z;
        uint32_t expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 2}, {0, 0, 0, 1, 6}, {1, 0, 0, 0, 12}, {1, 1, 2, 1, 23}}) {
        SCOPED_TRACE(testing::Message() << c.layer << ' ' << c.x << ' ' << c.y << ' ' << c.z);
        EXPECT_EQ(type.getTextureIndex(c.layer, c.x, c.y, c.z), c.expected);
    }
}

TEST(ThingTypeAnimation, PhasesOfTheMovingAndIdleGroups)
{
    struct Case
    {
        int total, moving, idle;
        int expectedPhases, expectedIdle;
    };
    // A moving count replaces the total as the number of phases. The idle count is used when given
    // (4); otherwise it is what the moving group leaves, 8 - 3 = 5. With 9 moving out of 8 that
    // rest stops at 0 instead of going negative.
    for (const Case& c :
         std::vector<Case>{{8, 3, 0, 3, 5}, {8, 3, 4, 3, 4}, {8, 0, 0, 8, 0}, {8, 9, 0, 9, 0}, {0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.total << " phases, moving " << c.moving << ", idle " << c.idle);
        ThingType type;
        ThingTypePeer(type).layout({1, 1}, 1, 1, 1, 1, static_cast<uint8_t>(c.total)).animators(c.moving, c.idle);
        EXPECT_EQ(type.getAnimationPhases(), c.expectedPhases);
        EXPECT_EQ(type.getIdleAnimationPhases(), c.expectedIdle);
    }
}

TEST(ThingTypeDefaults, TheNullTypeAnswersItsInitialValues)
{
    ThingType type;
    EXPECT_TRUE(type.isNull());
    EXPECT_EQ(type.getCategory(), ThingInvalidCategory);
    EXPECT_EQ(type.getId(), 0);
    EXPECT_EQ(type.getLight(), (Light{0, 215}));
    // The unset size is (-1, -1), not (0, 0), so its area comes out as 1; code that measures by
    // area has to look at the phases as well.
    EXPECT_EQ(type.getSize(), Size(-1, -1));
    EXPECT_EQ(type.getDisplacement(), Point(0, 0));
    EXPECT_EQ(type.getMeanPrice(), 0u);
    EXPECT_EQ(type.getRasterScale(), 1);
    EXPECT_FALSE(type.isOpaque());
    EXPECT_FALSE(type.isLoading());
    EXPECT_TRUE(type.getSprites().empty());
    EXPECT_TRUE(type.getTextures().empty());
}

TEST(ThingTypeShapes, ShapeTestsMeasureTheFrame)
{
    struct Case
    {
        const char* name;
        Size size;
        uint64_t flags;
        bool singleDimension, singleGround, singleGroundBorder, topGround, topGroundBorder, tall;
    };
    // Bit 0 makes a ground and bit 1 a border. The single tests need exactly one cell, the top
    // tests a larger frame. Tall looks at the height alone: 1x3 is tall and 2x1 is not.
    const std::vector<Case> cases = {
        {"1x1 ground", {1, 1}, flagBit(0), true, true, false, false, false, false},
        {"1x1 border", {1, 1}, flagBit(1), true, false, true, false, false, false},
        {"2x2 ground", {2, 2}, flagBit(0), false, false, false, true, false, true},
        {"1x3 border", {1, 3}, flagBit(1), false, false, false, false, true, true},
        {"2x1 plain", {2, 1}, 0, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThingType type;
        ThingTypePeer(type).layout(c.size, 1, 1, 1, 1, 1).flags(c.flags);
        EXPECT_EQ(type.isSingleDimension(), c.singleDimension);
        EXPECT_EQ(type.isSingleGround(), c.singleGround);
        EXPECT_EQ(type.isSingleGroundBorder(), c.singleGroundBorder);
        EXPECT_EQ(type.isTopGround(), c.topGround);
        EXPECT_EQ(type.isTopGroundBorder(), c.topGroundBorder);
        EXPECT_EQ(type.isTall(), c.tall);
    }
}

// Its (-1, -1) size has the area of one cell, but a type without phases has no frame at all.
TEST(ThingTypeShapes, ATypeWithoutPhasesPassesNoShapeTest)
{
    ThingType type;
    // Both bits are set so that only the lack of phases can make the ground and border tests fail.
    ThingTypePeer(type).flags(flagBit(0) | flagBit(1));
    EXPECT_FALSE(type.isSingleDimension());
    EXPECT_FALSE(type.isSingleGround());
    EXPECT_FALSE(type.isSingleGroundBorder());
    EXPECT_FALSE(type.isTopGround());
    EXPECT_FALSE(type.isTall());
    EXPECT_FALSE(type.isTall(true));
    EXPECT_EQ(type.getAnimationPhases(), 0);
    EXPECT_EQ(type.getIdleAnimationPhases(), 0);
}

TEST(ThingTypeShapes, TallByRealSizeComparesWithTheSpriteSize)
{
    ThingType type;
    // The comparison is strict: 33 is above the sprite size of 32, and 32 itself is not. Without
    // the real size the answer comes from the height in cells, which is 1 here.
    ThingTypePeer(type).layout({1, 1}, 1, 1, 1, 1, 1).realSize(33);
    EXPECT_TRUE(type.isTall(true));
    EXPECT_FALSE(type.isTall(false));
    ThingTypePeer(type).realSize(32);
    EXPECT_FALSE(type.isTall(true));
}

TEST(ThingTypePrices, MeanPrice)
{
    // Only the buy price varies; the sale price stays 5, so a mean taken from the wrong column
    // would show.
    const auto sales = [](std::vector<uint32_t> buyPrices) {
        std::vector<NPCData> npcs;
        for (uint32_t price : buyPrices)
            npcs.push_back({"Nira", "Harbour", 5, price, 0, ""});
        return npcs;
    };
    struct Case
    {
        uint16_t id;
        std::vector<NPCData> npcs;
        uint32_t expected;
    };
    // Ids 3043, 3031 and 3035 have fixed prices, whatever the NPCs pay. Other ids get the mean
    // rounded down, 61 / 3 = 20, and an empty list gives 0 without a division.
    const std::vector<Case> cases = {
        {3043, sales({7, 8}), 10000},
        {3031, {}, 1},
        {3035, sales({500}), 100},
        {100, sales({10, 20, 31}), 20},
        {100, {}, 0},
        // The sum passes 32 bits; the mean does not.
        {100, sales({4000000000u, 4000000000u, 4000000000u}), 4000000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", " << c.npcs.size() << " NPCs");
        ThingType type;
        ThingTypePeer(type).loaded(c.id, ThingCategoryItem).npcSales(c.npcs);
        EXPECT_EQ(type.getMeanPrice(), c.expected);
    }
}

TEST(ThingTypeFlags, SetPathableTogglesOnlyTheNotPathableBit)
{
    ThingType type;
    // Two other bits are set beforehand, so a call that overwrote the whole mask would lose them.
    ThingTypePeer(type).flags(flagBit(0) | flagBit(5));
    // The stored bit has the opposite sense: false sets it and true clears it.
    type.setPathable(false);
    EXPECT_TRUE(type.isNotPathable());
    EXPECT_TRUE(type.hasAttribute(ThingAttrNotPathable));
    EXPECT_TRUE(type.isGround());
    EXPECT_TRUE(type.isStackable());
    type.setPathable(true);
    EXPECT_FALSE(type.isNotPathable());
    EXPECT_TRUE(type.isGround());
    EXPECT_TRUE(type.isStackable());
}

} // namespace
