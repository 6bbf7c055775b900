/*
 * Checks the outfit palette and the outfit values built on it. The palette is tested twice:
 * against a few fixed colours, and over its whole range against a separate HSV conversion that
 * works in doubles. The outfit tests then rely on getOutfitColor as the reference for each part's
 * colour, and cover defaults, equality, the clothes reset and the category predicates.
 */
#include "client/game-objects/outfit.h"
#include "client/game-objects/outfitcolor.h"

#include <cmath>
#include <cstdlib>
#include <functional>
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
    // An index is row * 19 + column, and column 0 holds the greys. Index 19 is row 1, so its grey
    // is 1 - 1/7 of 255, or 218.57, cut down to 218. Both 133, one past the last index, and -1
    // give white.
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
        // The last hue of the first and the last row.
        {18, {255, 191, 191, 255}},
        {132, {127, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(getOutfitColor(c.index).rgba(), c.expected.rgba());
    }
}

TEST(Outfits, ANewOutfitHasNoCategoryAndWhiteColours)
{
    // Index 0 is white in the palette, so the white colours agree with the zero indexes of a new
    // outfit.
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
    // Going back to index 0 must replace the colour left by 77 with white.
    outfit.setBody(0);
    EXPECT_EQ(outfit.getBodyColor(), Color::white);
}

// The palette's colours from the textbook HSV cone (Foley and van Dam), written apart from the client's.
struct Rgb
{
    double r, g, b;
};

// Takes the hue as a fraction of a full turn and returns channels from 0 to 1. The hue circle has
// six sectors: v is the highest channel, p the lowest, and q falls or t rises across the sector.
// For index 78 the hue is 2/18, so the sector is 0 with f = 0.667, and t = 0.667 gives a green of
// 170.
Rgb textbookHsv(double h, double s, double v)
{
    if (s == 0) return {v, v, v};
    // The fmod wraps a hue of 1, which column 18 produces, to sector 0; without it i would be 6
    // and read past the table. At a sector edge both neighbouring rows give the same colour, so
    // rounding there does not matter.
    const double sector = std::fmod(h * 6.0, 6.0);
    const int i = static_cast<int>(std::floor(sector));
    const double f = sector - i;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const Rgb table[6] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return table[i];
}

// Splits the index into 7 rows of 19 columns; anything from 133 up counts as index 0. The index
// must not be negative, because a negative column would lead to a negative sector in textbookHsv.
Rgb expectedOutfitColor(int index)
{
    if (index >= 133) index = 0;
    const int row = index / 19, column = index % 19;
    if (column == 0) {
        const double grey = 1.0 - row / 7.0;
        return {grey, grey, grey};
    }
    const double saturation[7] = {0.25, 0.25, 0.5, 0.667, 1, 1, 1};
    const double value[7] = {1, 0.75, 0.75, 0.75, 1, 0.75, 0.5};
    return textbookHsv(column / 18.0, saturation[row], value[row]);
}

TEST(OutfitPalette, EveryIndexMatchesAnIndependentHsvConversion)
{
    // One step of tolerance covers the difference between a whole byte and the exact product:
    // index 76 expects 109.28 where the palette holds 109.
    const auto near = [](uint32_t byte, double channel) {
        return std::abs(static_cast<double>(byte) - channel * 255) <= 1.0;
    };
    // Runs through all 133 palette entries, the first index past them and one far beyond.
    for (int index : [] {
             std::vector<int> indexes;
             for (int i = 0; i <= 133; ++i)
                 indexes.push_back(i);
             indexes.push_back(1000);
             return indexes;
         }()) {
        SCOPED_TRACE(index);
        // Red sits in the lowest byte, then green and blue, with alpha on top. Alpha is compared
        // exactly, as each palette colour is opaque.
        const uint32_t rgba = getOutfitColor(index).rgba();
        const Rgb expected = expectedOutfitColor(index);
        EXPECT_TRUE(near(rgba & 0xFF, expected.r)) << (rgba & 0xFF) << " vs " << expected.r * 255;
        EXPECT_TRUE(near(rgba >> 8 & 0xFF, expected.g)) << (rgba >> 8 & 0xFF) << " vs " << expected.g * 255;
        EXPECT_TRUE(near(rgba >> 16 & 0xFF, expected.b)) << (rgba >> 16 & 0xFF) << " vs " << expected.b * 255;
        EXPECT_EQ(rgba >> 24, 255u);
    }
    EXPECT_EQ(getOutfitColor(133), getOutfitColor(0));
    EXPECT_EQ(getOutfitColor(1000), getOutfitColor(0));
}

TEST(Outfits, AColourIndexAgainChangesNothing)
{
    Outfit outfit;
    outfit.setBody(5);
    const Color first = outfit.getBodyColor();
    EXPECT_EQ(first, getOutfitColor(5));
    // Index 5 must not be white, or the repeated set below could not show a colour falling back to
    // the default.
    EXPECT_NE(first, Color::white);
    outfit.setBody(5);
    EXPECT_EQ(outfit.getBody(), 5);
    EXPECT_EQ(outfit.getBodyColor(), first);
    // A new outfit's white colours stay white for index 0, which it already holds.
    Outfit fresh;
    fresh.setHead(0);
    EXPECT_EQ(fresh.getHeadColor(), Color::white);
}

TEST(Outfits, EqualityComparesTheLookButNotTheTemporaryMarkOrColours)
{
    Outfit base;
    base.setCategory(ThingCategoryCreature);
    base.setId(128);
    base.setHead(10);
    Outfit marked = base;
    // The temporary mark is the only difference between the two outfits here, so equality has to
    // ignore it.
    marked.setTemp(true);
    EXPECT_EQ(marked, base);

    // Each field of the look makes two outfits differ.
    const std::vector<std::function<void(Outfit&)>> changes = {
        [](Outfit& o) { o.setCategory(ThingCategoryItem); },
        [](Outfit& o) { o.setId(129); },
        [](Outfit& o) { o.setAuxId(1); },
        [](Outfit& o) { o.setHead(11); },
        [](Outfit& o) { o.setBody(1); },
        [](Outfit& o) { o.setLegs(1); },
        [](Outfit& o) { o.setFeet(1); },
        [](Outfit& o) { o.setAddons(3); },
        [](Outfit& o) { o.setMount(1); },
        [](Outfit& o) { o.setFamiliar(1); },
        [](Outfit& o) { o.setWings(1); },
        [](Outfit& o) { o.setAura(1); },
        [](Outfit& o) { o.setEffect(1); },
        [](Outfit& o) { o.setShader("x"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // Each change starts from a new copy of the base, so one field at a time causes the
        // difference. The values must not match the base: the id becomes 129 against 128 and the
        // head 11 against 10.
        Outfit other = base;
        changes[i](other);
        EXPECT_FALSE(other == base);
    }
}

TEST(Outfits, ResettingTheClothesKeepsTheLook)
{
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(130);
    outfit.setAuxId(7);
    outfit.setAddons(3);
    outfit.setHead(20);
    outfit.setBody(30);
    outfit.setLegs(40);
    outfit.setFeet(50);
    outfit.setMount(368);
    outfit.setFamiliar(900);
    outfit.setWings(2);
    outfit.setAura(3);
    outfit.setEffect(4);
    outfit.setShader("Outfit - Rainbow");
    // The reset clears the four colour indexes, mount, familiar, wings, aura and effect, and puts
    // the shader back to its default name. Category, id, aux id and addons survive, which is why
    // every field gets a nonzero or non-default value first.
    outfit.resetClothes();

    EXPECT_TRUE(outfit.isCreature());
    EXPECT_EQ(outfit.getId(), 130);
    EXPECT_EQ(outfit.getAuxId(), 7);
    EXPECT_EQ(outfit.getAddons(), 3);
    EXPECT_EQ(outfit.getHead() + outfit.getBody() + outfit.getLegs() + outfit.getFeet(), 0);
    // The stored colours must follow the indexes back to white, not only the indexes themselves.
    for (const Color& color :
         {outfit.getHeadColor(), outfit.getBodyColor(), outfit.getLegsColor(), outfit.getFeetColor()})
        EXPECT_EQ(color, Color::white);
    EXPECT_FALSE(outfit.hasMount());
    EXPECT_EQ(outfit.getFamiliar() + outfit.getWings() + outfit.getAura() + outfit.getEffect(), 0);
    EXPECT_EQ(outfit.getShader(), "Outfit - Default");
}

TEST(Outfits, CategoryTests)
{
    struct Case
    {
        ThingCategory category;
        bool creature, item, effect, invalid;
    };
    // The missile row expects false from all four predicates: a missile outfit is none of the
    // three tested kinds, yet it is not invalid either.
    for (const Case& c : std::vector<Case>{{ThingCategoryCreature, true, false, false, false},
                                           {ThingCategoryItem, false, true, false, false},
                                           {ThingCategoryEffect, false, false, true, false},
                                           {ThingCategoryMissile, false, false, false, false},
                                           {ThingInvalidCategory, false, false, false, true}}) {
        SCOPED_TRACE(int{c.category});
        Outfit outfit;
        outfit.setCategory(c.category);
        EXPECT_EQ(outfit.isCreature(), c.creature);
        EXPECT_EQ(outfit.isItem(), c.item);
        EXPECT_EQ(outfit.isEffect(), c.effect);
        EXPECT_EQ(outfit.isInvalid(), c.invalid);
    }
}

} // namespace
