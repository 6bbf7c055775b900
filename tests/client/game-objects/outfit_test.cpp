#include "client/game-objects/outfit.h"
#include "client/game-objects/outfitcolor.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(OutfitPalette, ColoursOfTheGreyColumnAndTheHues)
{
    struct Case
    {
        int index;
        Color expected;
    };
    const std::vector<Case> cases = {
        {0, {255, 255, 255, 255}},
        {19, {218, 218, 218, 255}},
        {76, {109, 109, 109, 255}},
        {114, {36, 36, 36, 255}},
        {133, {255, 255, 255, 255}},
        {-1, {255, 255, 255, 255}},
        // Row 4 is full saturation and value: hue 1/18 and 2/18 lie in the first sector, 6/18 on the edge of
        // the third, 18/18 back on red.
        {77, {255, 85, 0, 255}},
        {78, {255, 170, 0, 255}},
        {82, {0, 255, 0, 255}},
        {94, {255, 0, 0, 255}},
        // Row 6 halves the value; row 0 keeps a quarter of the saturation.
        {118, {85, 127, 0, 255}},
        {1, {255, 212, 191, 255}},
        {3, {255, 255, 191, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(getOutfitColor(c.index).rgba(), c.expected.rgba());
    }
}

TEST(Outfits, ANewOutfitHasNoCategoryAndWhiteColours)
{
    const Outfit outfit;
    EXPECT_EQ(outfit.getCategory(), ThingInvalidCategory);
    EXPECT_EQ(outfit.getId(), 0);
    EXPECT_EQ(outfit.getAuxId(), 0);
    EXPECT_EQ(outfit.getAddons(), 0);
    EXPECT_EQ(outfit.getHead(), 0);
    for (const Color& color :
         {outfit.getHeadColor(), outfit.getBodyColor(), outfit.getLegsColor(), outfit.getFeetColor()})
        EXPECT_EQ(color, Color::white);
}

TEST(Outfits, EachPartTakesItsPaletteColour)
{
    Outfit outfit;
    outfit.setHead(19);
    outfit.setBody(77);
    outfit.setLegs(82);
    outfit.setFeet(114);
    EXPECT_EQ(outfit.getHead(), 19);
    EXPECT_EQ(outfit.getHeadColor(), getOutfitColor(19));
    EXPECT_EQ(outfit.getBody(), 77);
    EXPECT_EQ(outfit.getBodyColor(), getOutfitColor(77));
    EXPECT_EQ(outfit.getLegs(), 82);
    EXPECT_EQ(outfit.getLegsColor(), getOutfitColor(82));
    EXPECT_EQ(outfit.getFeet(), 114);
    EXPECT_EQ(outfit.getFeetColor(), getOutfitColor(114));
    outfit.setBody(0);
    EXPECT_EQ(outfit.getBodyColor(), Color::white);
}

} // namespace
