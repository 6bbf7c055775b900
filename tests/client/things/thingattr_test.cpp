#include "client/things/thingattr.h"
#include "client/things/thingtype.h"
#include "support/thingtypepeer.h"

#include <gtest/gtest.h>
#include <map>

namespace {

constexpr int kNoBit = -1;

// The attribute numbering of the thing-type file against the property bits, row by row.
const std::map<int, int> kBitOfAttribute = {
    {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},    {6, 6},    {7, 7},        {8, 8},       {9, 10},
    {10, 11}, {11, 12}, {12, 13}, {13, 14}, {14, 15}, {15, 16},  {16, 17},  {17, 18},      {18, 19},     {19, 20},
    {20, 21}, {21, 22}, {22, 23}, {23, 24}, {24, 25}, {25, 26},  {26, 27},  {27, 28},      {28, 29},     {29, 30},
    {30, 31}, {31, 32}, {32, 33}, {33, 34}, {34, 35}, {35, 36},  {36, 37},  {37, 43},      {38, kNoBit}, {39, 38},
    {40, 39}, {41, 40}, {42, 41}, {43, 42}, {44, 45}, {251, 44}, {252, 48}, {253, kNoBit}, {254, 9},     {255, kNoBit},
};

int bitOf(int attr)
{
    const auto row = kBitOfAttribute.find(attr);
    return row == kBitOfAttribute.end() ? kNoBit : row->second;
}

TEST(ThingAttributes, EachAttributeNamesItsBitAndEveryOtherNumberNone)
{
    for (int attr = 0; attr <= 255; ++attr) {
        SCOPED_TRACE(attr);
        const int bit = bitOf(attr);
        EXPECT_EQ(thingAttrToThingFlagAttr(static_cast<ThingAttr>(attr)), bit == kNoBit ? 0 : uint64_t{1} << bit);
    }
}

TEST(ThingAttributes, HasAttributeTestsOnlyTheAttributesBit)
{
    ThingType everything;
    ThingTypePeer(everything).flags(~uint64_t{0});
    for (int attr = 0; attr <= 255; ++attr) {
        SCOPED_TRACE(attr);
        const int bit = bitOf(attr);
        EXPECT_EQ(everything.hasAttribute(static_cast<ThingAttr>(attr)), bit != kNoBit);
        if (bit == kNoBit) continue;
        ThingType allButThatBit;
        ThingTypePeer(allButThatBit).flags(~(uint64_t{1} << bit));
        EXPECT_FALSE(allButThatBit.hasAttribute(static_cast<ThingAttr>(attr)));
    }
}

// Each accessor reads the bit its property name gives.
TEST(ThingAttributes, FlagAccessorsReadTheirBits)
{
    using Accessor = bool (ThingType::*)() const;
    const std::map<int, Accessor> accessorOfBit = {
        {0, &ThingType::isGround},         {1, &ThingType::isGroundBorder},   {2, &ThingType::isOnBottom},
        {3, &ThingType::isOnTop},          {4, &ThingType::isContainer},      {5, &ThingType::isStackable},
        {6, &ThingType::isForceUse},       {7, &ThingType::isMultiUse},       {8, &ThingType::isWritable},
        {9, &ThingType::isChargeable},     {10, &ThingType::isWritableOnce},  {11, &ThingType::isFluidContainer},
        {12, &ThingType::isSplash},        {13, &ThingType::isNotWalkable},   {14, &ThingType::isNotMoveable},
        {15, &ThingType::blockProjectile}, {16, &ThingType::isNotPathable},   {17, &ThingType::isPickupable},
        {18, &ThingType::isHangable},      {19, &ThingType::isHookSouth},     {20, &ThingType::isHookEast},
        {21, &ThingType::isRotateable},    {22, &ThingType::hasLight},        {23, &ThingType::isDontHide},
        {24, &ThingType::isTranslucent},   {25, &ThingType::hasDisplacement}, {26, &ThingType::hasElevation},
        {27, &ThingType::isLyingCorpse},   {28, &ThingType::isAnimateAlways}, {29, &ThingType::hasMiniMapColor},
        {30, &ThingType::hasLensHelp},     {31, &ThingType::isFullGround},    {32, &ThingType::isIgnoreLook},
        {33, &ThingType::isCloth},         {34, &ThingType::isMarketable},    {35, &ThingType::isUsable},
        {36, &ThingType::isWrapable},      {37, &ThingType::isUnwrapable},    {38, &ThingType::hasWearOut},
        {39, &ThingType::hasClockExpire},  {40, &ThingType::hasExpire},       {41, &ThingType::hasExpireStop},
        {42, &ThingType::isPodium},        {43, &ThingType::isTopEffect},     {47, &ThingType::isAmmo},
        {48, &ThingType::hasFloorChange},  {49, &ThingType::isDualWield},     {50, &ThingType::hasSkillWheelGem},
    };
    for (const auto& [bit, accessor] : accessorOfBit) {
        SCOPED_TRACE(bit);
        ThingType only;
        ThingTypePeer(only).flags(uint64_t{1} << bit);
        ThingType allBut;
        ThingTypePeer(allBut).flags(~(uint64_t{1} << bit));
        EXPECT_TRUE((only.*accessor)());
        EXPECT_FALSE((allBut.*accessor)());
    }
}

} // namespace
