/*
 * Checks when an image under images/hd takes the place of the atlas built from a thing's sprites,
 * and how a larger image is shrunk to fit. One table drives most of it: each case writes its file,
 * builds a fresh type with id 3 from sprite 1, asks for its raster scale while capturing the log,
 * and then looks at the texture and its frames. A raster scale of 2 means the texture has twice
 * the atlas's pixels each way, whether by a replacement or by the runtime upscale. The shrinking
 * is tested directly on a small image with worked numbers.
 */
#include "client/things/hdreplacement.h"
#include "support/contains.h"
#include "thingtexturefixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class HdReplacementTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        useSpriteSheets({{1, 0}});
    }
};

TEST_F(HdReplacementTest, AnImageOfTwiceTheAtlasReplacesItByKind)
{
    const uint64_t ground = thingFlagMask(ThingFlagAttrGround);
    // The value is red, green, blue, alpha from the top byte down. Red alternates 20 and 10 by
    // column, green 3 and 0 by row, and alpha is full, as a ground needs.
    const auto opaque = [](int x, int y) {
        return (x % 2 ? 0x14000000u : 0x0a000000u) | (y % 2 ? 0x30000u : 0u) | 0xffu;
    };
    // Alpha is 254, one below full, which is already enough for a ground to be refused.
    const auto translucent = [](int, int) { return 0x808080feu; };
    // An empty message means that nothing at all may be logged. With upscale on, a refused image
    // still ends at scale 2, because the atlas itself is upscaled; only the log tells the two
    // apart.
    const struct
    {
        const char* name;
        ThingCategory category;
        uint64_t flags;
        bool upscale;
        std::string file;
        std::string png;
        int rasterScale;
        std::string message;
    } cases[] = {
        {"an outfit of exactly twice", ThingCategoryCreature, 0, false, "outfits/3/0.png",
         pngOf(Size(64, 64), 0xff0000ffu), 2, ""},
        {"an outfit one pixel off", ThingCategoryCreature, 0, false, "outfits/3/0.png",
         pngOf(Size(65, 64), 0xff0000ffu), 1, "HD atlas rejected (dimensions): /images/hd/outfits/3/0.png"},
        {"an outfit one pixel off, upscaled at run time", ThingCategoryCreature, 0, true, "outfits/3/0.png",
         pngOf(Size(65, 64), 0xff0000ffu), 2, "HD atlas rejected (dimensions): /images/hd/outfits/3/0.png"},
        {"an outfit that is no PNG", ThingCategoryCreature, 0, false, "outfits/3/0.png", "not a png", 1,
         "HD atlas rejected: /images/hd/outfits/3/0.png: "},
        {"an item of exactly twice", ThingCategoryItem, 0, false, "items/3/0.png", pngOf(Size(64, 64), 0xff0000ffu), 2,
         ""},
        {"an item of another size is refused silently", ThingCategoryItem, 0, false, "items/3/0.png",
         pngOf(Size(128, 128), 0xff0000ffu), 1, ""},
        {"an effect is never replaced", ThingCategoryEffect, 0, false, "items/3/0.png",
         pngOf(Size(64, 64), 0xff0000ffu), 1, ""},
        {"a ground of 4096 pixels is refused for its size first", ThingCategoryItem, ground, true, "items/3/0.png",
         pngOf(Size(4096, 2), 0xff0000ffu), 2, "HD ground material rejected (size limit): /images/hd/items/3/0.png"},
        {"a larger ground of the same shape is reduced", ThingCategoryItem, ground, true, "items/3/0.png",
         pngOf(Size(128, 128), opaque), 2, ""},
        {"a ground of another shape", ThingCategoryItem, ground, true, "items/3/0.png",
         pngOf(Size(128, 96), 0xff0000ffu), 2,
         "HD ground material rejected (dimensions/alpha): /images/hd/items/3/0.png"},
        {"a translucent ground", ThingCategoryItem, ground, true, "items/3/0.png", pngOf(Size(128, 128), translucent),
         2, "HD ground material rejected (dimensions/alpha): /images/hd/items/3/0.png"},
        {"no ground material without the runtime upscale", ThingCategoryItem, ground, false, "items/3/0.png",
         pngOf(Size(128, 128), opaque), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file("images/hd/" + c.file, c.png);
        // The switch belongs to the global manager and must be set before the new type is first
        // asked for its scale.
        g_things.setHdRuntimeUpscale(c.upscale);
        const ThingTypePtr type = typeOf(3, c.category, Size(1, 1), 1, {1});
        ThingTypePeer(*type).flags(c.flags);
        int rasterScale = 0;
        // The first question about the scale is what makes the type look for its replacement, so
        // the refusal is logged inside this capture.
        const std::string log = logOf([&] { rasterScale = type->getRasterScale(); });
        EXPECT_EQ(rasterScale, c.rasterScale);
        // A message is matched as a part of the log, since the one for a file that is no PNG goes
        // on with the decoder's own words.
        if (c.message.empty())
            EXPECT_EQ(log, "");
        else
            EXPECT_TRUE(contains(log, c.message)) << log;
        const TexturePtr texture = type->getTexture(0);
        ASSERT_NE(texture, nullptr);
        // A 32 x 32 atlas gives a texture of 64 x 64 at scale 2.
        EXPECT_EQ(texture->getSize(), Size(32, 32) * c.rasterScale);
        EXPECT_EQ(frameOf(*type, 0).textureRect, Rect(0, 0, 32, 32)) << "frames stay in the atlas's pixels";
        // Cases share file names, so each removes its own and the next one finds only what it
        // wrote.
        std::filesystem::remove(m_temp / "work" / ("images/hd/" + c.file));
    }
}

TEST_F(HdReplacementTest, TheOlderAssetsAreNeverReplaced)
{
    g_game.setFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags, true);
    loadClassicSprites({solidSprite({1, 2, 3, 255})});
    // The same image gives scale 2 for an item in the table above; here only the feature makes the
    // difference.
    file("images/hd/items/3/0.png", pngOf(Size(64, 64), 0xff0000ffu));
    const ThingTypePtr type = typeOf(3, ThingCategoryItem, Size(1, 1), 1, {1});
    EXPECT_EQ(type->getRasterScale(), 1);
    // The feature is set on the global game and would reach later tests. The check above is an
    // EXPECT, so a failure there still gets to this line.
    g_game.setFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags, false);
}

TEST(BoxReduce, EachTargetPixelIsTheTruncatedMeanOfItsBlock)
{
    // 3 x 3 to 2 x 2: the blocks are columns [0, 1) and [1, 3), rows likewise.
    const uint8_t pixels[3 * 3 * 4] = {
        10, 0, 0, 255, 20, 1, 0, 255, 31, 2, 0, 255, //
        10, 0, 0, 255, 20, 1, 0, 255, 30, 2, 0, 255, //
        40, 9, 0, 255, 50, 3, 0, 255, 60, 4, 0, 255, //
    };
    const Image source(Size(3, 3), 4, pixels);
    const ImagePtr reduced = boxReduce(source, Size(2, 2));
    ASSERT_EQ(reduced->getSize(), Size(2, 2));
    // pixelAt() puts alpha in the top byte and red in the lowest: 0x0a is the red 10 of the one
    // pixel in this block. The inner block edge is 3 * 1 / 2 = 1, rounded down, so the second
    // block is the wider one.
    EXPECT_EQ(pixelAt(*reduced, 0, 0), 0xff00000au);
    EXPECT_EQ(pixelAt(*reduced, 1, 0), 0xff000119u) << "(20 + 31) / 2 = 25, (1 + 2) / 2 = 1";
    EXPECT_EQ(pixelAt(*reduced, 0, 1), 0xff000419u) << "(10 + 40) / 2 = 25, 9 / 2 = 4";
    EXPECT_EQ(pixelAt(*reduced, 1, 1), 0xff000228u) << "(20 + 30 + 50 + 60) / 4 = 40, (1 + 2 + 3 + 4) / 4 = 2";
}

} // namespace
