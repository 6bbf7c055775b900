/*
 * Builds textures from small made-up sprites and checks the pixels and frame rectangles that
 * result. A test loads sprites, makes a type that lists sprite ids, and requests a texture; that
 * request builds the atlas of a phase and records its frames, which the sizes and offsets are then
 * read from. Sprites and the type's looks therefore have to be in place before the first request.
 * Later tests cover the ways a build can fail, the custom image, the runtime upscale, the release
 * of textures and building on the asynchronous pool.
 */
#include "client/game-objects/client.h"
#include "client/things/thingtypecollectables.h"
#include "poolblocker.h"
#include "support/contains.h"
#include "thingtexturefixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Four distinct opaque colours, so that reading one pixel tells which sprite landed in a cell.
constexpr Pixel kRed = {200, 0, 0, 255};
constexpr Pixel kGreen = {0, 200, 0, 255};
constexpr Pixel kBlue = {0, 0, 200, 255};
constexpr Pixel kGrey = {90, 90, 90, 255};

TEST_F(ThingTextureTest, CellSpritesFillTheFrameFromTheBottomRightCell)
{
    // Sprite ids start at 1 in the order given here, so 1 is red and 4 is grey. Id 0 in a type's
    // list means no sprite.
    loadClassicSprites({solidSprite(kRed), solidSprite(kGreen), solidSprite(kBlue), solidSprite(kGrey)});
    const struct
    {
        const char* name;
        std::vector<uint32_t> sprites;
        std::array<uint32_t, 4> cells; // top-left, top-right, bottom-left, bottom-right
        // The tight bounds of the visible pixels, in atlas coordinates.
        Rect textureRect;
        // Reaches from the frame's bottom right corner to the farthest visible edge. With only
        // cell (1, 0) filled the bounds start at x 32 places further left than for cell (0, 0), at
        // 0, so the size is 64 - 0 = 64 although the sprite is 32 wide.
        int exactSize;
    } cases[] = {
        {"four cells",
         {1, 2, 3, 4},
         {packed(kGrey), packed(kBlue), packed(kGreen), packed(kRed)},
         Rect(0, 0, 64, 64),
         64},
        {"only cell (0, 0)", {1, 0, 0, 0}, {0, 0, 0, packed(kRed)}, Rect(32, 32, 32, 32), 32},
        {"only cell (1, 0), beside it", {0, 2, 0, 0}, {0, 0, packed(kGreen), 0}, Rect(0, 32, 32, 32), 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(2, 2), 1, c.sprites);
        const ImagePtr atlas = atlasOf(*type);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->getSize(), Size(64, 64)) << "a grid of 2 x 2 cells";
        // 8 and 40 are both eight pixels into a 32 pixel cell, well away from its borders.
        EXPECT_EQ(pixelAt(*atlas, 8, 8), c.cells[0]);
        EXPECT_EQ(pixelAt(*atlas, 40, 8), c.cells[1]);
        EXPECT_EQ(pixelAt(*atlas, 8, 40), c.cells[2]);
        EXPECT_EQ(pixelAt(*atlas, 40, 40), c.cells[3]);
        const FrameRect& frame = frameOf(*type, 0);
        EXPECT_EQ(frame.originRect, Rect(0, 0, 64, 64));
        EXPECT_EQ(frame.textureRect, c.textureRect);
        EXPECT_EQ(frame.offset, c.textureRect.topLeft());
        EXPECT_EQ(type->getExactSize(), c.exactSize);
        // The height is counted from the first visible row down to the bottom of the frame: 64 -
        // 32 = 32 when just the lower cells are filled.
        EXPECT_EQ(type->getExactHeight(), 64 - c.textureRect.y1);
    }
}

TEST_F(ThingTextureTest, FramesOfPatternsLieRowByRowInTheGrid)
{
    loadClassicSprites({solidSprite(kRed), solidSprite(kGreen)});
    // 4 x 4 patterns of a 1 x 1 item: a grid of 4 x 4 cells; pattern (x, y) is frame x + 4 y.
    std::vector<uint32_t> sprites(16, 1);
    // A single sprite that differs finds a mix-up of x and y: pattern (2, 1) is frame 2 + 4 * 1 =
    // 6, while (1, 2) would be frame 9 and read red.
    sprites[6] = 2;
    const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, sprites, 4, 4);
    const ImagePtr atlas = atlasOf(*type);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getSize(), Size(128, 128));
    EXPECT_EQ(pixelAt(*atlas, 2 * 32 + 5, 1 * 32 + 5), packed(kGreen)) << "pattern (2, 1)";
    // Frame 6 is in column 6 % 4 = 2 and row 6 / 4 = 1, so its cell starts at 2 * 32 = 64 and 1 *
    // 32 = 32.
    EXPECT_EQ(frameOf(*type, 6).originRect, Rect(64, 32, 32, 32));
    EXPECT_EQ(pixelAt(*atlas, 3 * 32 + 5, 3 * 32 + 5), packed(kRed));
}

TEST_F(ThingTextureTest, ACreaturesTemplateLayerGivesOneWhiteMaskPerColour)
{
    // The template's quadrants: red, green over blue, yellow.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Pixel quadrant = y < 16 ? (x < 16 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255})
                                          : (x < 16 ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 0, 255});
            pixels.insert(pixels.end(), quadrant.begin(), quadrant.end());
        }
    // Sprite 1 is the outfit's own layer and sprite 2 the template, matching the two layers and
    // the list {1, 2} of the type below.
    loadClassicSprites({solidSprite(kGrey), SprWriter::runsOf(pixels)});
    const ThingTypePtr type = typeOf(9, ThingCategoryCreature, Size(1, 1), 2, {1, 2});
    const ImagePtr atlas = atlasOf(*type);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(type->getTextures()[0].load()->frames.size(), 5u) << "the outfit and four masks";
    // Five frames in two columns take up three rows; the atlas has four, so its height is 4 * 32 =
    // 128.
    EXPECT_EQ(atlas->getSize(), Size(64, 128)) << "five frames in a grid of 2 x 4 cells";
    EXPECT_EQ(frameOf(*type, 0).textureRect, Rect(0, 0, 32, 32));
    EXPECT_EQ(pixelAt(*atlas, 0, 0), packed(kGrey));
    // The corners in the order of the mask layers: red, green, blue, yellow. Layer n covers the
    // quadrant at index n - 1.
    const Point quadrants[] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (int layer = 1; layer <= 4; ++layer) {
        SCOPED_TRACE(testing::Message() << "layer " << layer);
        const FrameRect& frame = frameOf(*type, static_cast<size_t>(layer));
        const Point cell = frame.originRect.topLeft();
        // Layer 3, for example, lies at 3 % 2 * 32 = 32 and 3 / 2 * 32 = 32. Cell (0, 0) belongs
        // to the outfit.
        EXPECT_EQ(cell, Point(layer % 2 * 32, layer / 2 * 32));
        EXPECT_EQ(frame.textureRect, Rect(cell + quadrants[layer - 1], Size(16, 16)));
        // The mask is plain white whatever the template's colour was, and it is opaque.
        EXPECT_EQ(pixelAt(*atlas, frame.textureRect.x1, frame.textureRect.y1), 0xffffffffu);
        // Picks the quadrant after the layer's own, and wraps: layer 4 looks at index 0. It never
        // equals index layer - 1, so the pixel belongs to a different colour.
        const Point other = cell + quadrants[layer % 4];
        EXPECT_EQ(pixelAt(*atlas, other.x, other.y), 0u) << "the other colours are cleared";
    }
}

TEST_F(ThingTextureTest, ACreatureOfOneLayerHasNoMasks)
{
    loadClassicSprites({solidSprite(kGrey)});
    const ThingTypePtr type = typeOf(9, ThingCategoryCreature, Size(1, 1), 1, {1});
    ASSERT_NE(atlasOf(*type), nullptr);
    // Without a template layer there is nothing to take masks from, so the outfit's frame stands
    // alone.
    EXPECT_EQ(type->getTextures()[0].load()->frames.size(), 1u);
}

TEST_F(ThingTextureTest, AnEmptyFrameKeepsAnEmptyRectangleAtItsFarCorner)
{
    loadClassicSprites({solidSprite(kGrey)});
    const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {0});
    ASSERT_NE(atlasOf(*type), nullptr) << "a cell without a sprite is left empty, the build goes on";
    const FrameRect& frame = frameOf(*type, 0);
    // Left greater than right marks a rectangle without any pixels; code that uses the bounds must
    // not read a width from it blindly.
    EXPECT_GT(frame.textureRect.x1, frame.textureRect.x2);
    EXPECT_EQ(frame.offset, Point(31, 31));
    // Follows from the offset: the frame is 32 wide and its last pixel is 31, so 32 - 31 = 1
    // remains.
    EXPECT_EQ(type->getExactSize(), 1);
}

TEST_F(ThingTextureTest, TransparentSpritesOrOpacityMarkTheAtlasAndDecideOpaque)
{
    // A run is a number of transparent pixels followed by coloured ones. 512 grey pixels and then
    // 512 transparent ones make up the 32 * 32 = 1024 of a sprite.
    std::vector<SprRun> holes = {{0, std::vector<Pixel>(512, kGrey)}, {512, {}}};
    loadClassicSprites({solidSprite(kGrey), holes});
    const struct
    {
        const char* name;
        uint32_t sprite;
        float opacity;
        bool transparent;
    } cases[] = {
        {"an opaque sprite", 1, 1.0f, false},
        {"a sprite with transparent pixels", 2, 1.0f, true},
        {"an opacity below 1", 1, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {c.sprite});
        // Has to be set before atlasOf, because the build puts the mark on the atlas.
        ThingTypePeer(*type).looks({.opacity = c.opacity});
        const ImagePtr atlas = atlasOf(*type);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(atlas->hasZeroBytes(), c.transparent);
        // An opaque type needs both solid sprites and full opacity; the third case fails on
        // opacity alone.
        EXPECT_EQ(type->isOpaque(), !c.transparent);
    }
}

TEST_F(ThingTextureTest, AFrameSpriteOfTheCatalogSitsOnTheFramesBottomRightCorner)
{
    // Pairs a sheet's first sprite id with its layout number. Layouts 0 to 3 are the four sprite
    // shapes that the cases name.
    useSpriteSheets({{1, 0}, {1001, 1}, {2001, 2}, {3001, 3}});
    const struct
    {
        const char* name;
        uint32_t sprite;
        Rect textureRect;
    } cases[] = {
        {"32 x 32", 1, Rect(32, 32, 32, 32)},
        {"32 x 64", 1001, Rect(32, 0, 32, 64)},
        {"64 x 32", 2001, Rect(0, 32, 64, 32)},
        {"64 x 64", 3001, Rect(0, 0, 64, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One id is enough for a type of 2 x 2 cells here, since a sprite of the catalog covers a
        // whole frame and not a single cell.
        const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(2, 2), 1, {c.sprite});
        const ImagePtr atlas = atlasOf(*type);
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(frameOf(*type, 0).textureRect, c.textureRect);
        EXPECT_EQ(pixelAt(*atlas, c.textureRect.x1, c.textureRect.y1), 0xff070001u) << "the sheet's first sprite";
        // The last pixel of the frame is covered by all four shapes, which proves that they share
        // this corner.
        EXPECT_EQ(pixelAt(*atlas, 63, 63), 0xff070001u);
    }
}

TEST_F(ThingTextureTest, AMissingSpriteIsReportedOnceUntilSpritesAreLoadedAgain)
{
    useSpriteSheets({{1, 0}});
    const ThingTypePtr type = typeOf(7, ThingCategoryItem, Size(1, 1), 1, {500});
    const std::string message = "Failed to fetch sprite id 500 for thing t (7, item), layer 0, pattern 0x0x0, frame 0";
    std::string log = logOf([&] { EXPECT_EQ(type->getTexture(0), nullptr); });
    EXPECT_THAT(log, testing::HasSubstr(message));
    log = logOf([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(type->getTexture(0), nullptr);
    });
    EXPECT_EQ(log, "") << "the build is not tried again with the same sprites";
    // Unloading alone lifts the remembered failure. No sheet is loaded before the next request, so
    // it tries again and fails with the same message.
    g_sprites.unload();
    log = logOf([&] { type->getTexture(0); });
    EXPECT_THAT(log, testing::HasSubstr(message)) << "new sprites, a new try";
}

TEST_F(ThingTextureTest, TheCustomImageStandsForTheFirstPhaseOrFallsBackToTheSprites)
{
    loadClassicSprites({solidSprite(kGrey)});
    // The left eight columns are transparent, so a visible left edge of 8 shows that the bounds
    // come from the image. The colour is written here with red first and read back as 0xff302010,
    // with red in the lowest byte.
    file("images/custom.png", pngOf(Size(32, 32), [](int x, int) { return x < 8 ? 0x00000000u : 0x102030ffu; }));
    file("images/small.png", pngOf(Size(16, 16), 0x102030ffu));
    const struct
    {
        const char* name;
        std::string image;
        uint32_t pixel;
        int visibleLeft;
        bool logged;
    } cases[] = {
        {"an image of the atlas's size", "/images/custom.png", 0xff302010u, 8, false},
        {"no such file", "/images/none.png", packed(kGrey), 0, true},
        {"smaller than the atlas", "/images/small.png", packed(kGrey), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {1});
        ThingTypePeer(*type).looks({.customImage = c.image});
        ImagePtr atlas;
        // The image is read during the build, so the log has to be captured around atlasOf. A file
        // that is missing or too small does not fail the build; the grey sprite shows instead.
        const std::string log = logOf([&] { atlas = atlasOf(*type); });
        ASSERT_NE(atlas, nullptr);
        EXPECT_EQ(pixelAt(*atlas, 20, 20), c.pixel);
        EXPECT_EQ(frameOf(*type, 0).textureRect.x1, c.visibleLeft);
        EXPECT_EQ(contains(log, "its sprites are drawn instead"), c.logged) << log;
    }
}

TEST_F(ThingTextureTest, FramesBeyondTheLargestTextureFailOnceNamingTheType)
{
    loadClassicSprites({solidSprite(kGrey)});
    // More frames than a texture of the largest side holds, whatever the GPU: 255 x 255 x 255 of 2 x 2 cells.
    const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(2, 2), 1, {});
    // Raises the counts alone, without making a sprite list of that length. 255 * 255 * 255 gives
    // the 16581375 frames of the message, at four cells each.
    ThingTypePeer(*type).layout(Size(2, 2), 1, 255, 255, 255, 1);
    std::string log = logOf([&] { EXPECT_EQ(type->getTexture(0), nullptr); });
    EXPECT_THAT(log, testing::HasSubstr("Thing t (5, item) has 16581375 frames of 2x2 cells"));
    log = logOf([&] { EXPECT_EQ(type->getTexture(0), nullptr); });
    EXPECT_EQ(log, "");
}

TEST_F(ThingTextureTest, PhasesThatTheTypeDoesNotHaveAnswerNeutralValues)
{
    loadClassicSprites({solidSprite(kGrey)});
    const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {1});
    // The type has one phase, so 1 is the first index past the end, and a negative index must be
    // refused as well.
    EXPECT_EQ(type->getTexture(1), nullptr);
    EXPECT_EQ(type->getTexture(-1), nullptr);
    EXPECT_EQ(type->getExactSize(0, 0, 0, 0, 4), 0);
    const ThingTypePtr unphased = typeOf(6, ThingCategoryItem, Size(1, 1), 1, {1});
    // The last argument sets the number of phases to 0, so even phase 0 does not exist. The scale
    // then answers 1, which leaves a multiplication by it harmless, and the sizes answer 0.
    ThingTypePeer(*unphased).layout(Size(1, 1), 1, 1, 1, 1, 0);
    EXPECT_EQ(unphased->getTexture(0), nullptr);
    EXPECT_EQ(unphased->getRasterScale(), 1);
    EXPECT_EQ(unphased->getExactHeight(), 0);
    EXPECT_EQ(unphased->getExactSize(), 0);
}

TEST_F(ThingTextureTest, RasterScaleBuildsTheFirstPhase)
{
    loadClassicSprites({solidSprite(kGrey)});
    const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {1});
    g_things.setHdRuntimeUpscale(true);
    // No texture was requested before: asking for the scale has to build the first phase itself to
    // know it.
    EXPECT_EQ(type->getRasterScale(), 2) << "doubled by the runtime upscale";
    // Reads the stored texture directly, because getTexture would build a missing one and hide the
    // failure. Its side is 32 * 2 = 64.
    ASSERT_NE(type->getTextures()[0].texture(), nullptr);
    EXPECT_EQ(type->getTextures()[0].texture()->getSize(), Size(64, 64));
}

TEST_F(ThingTextureTest, ScriptsSeeTheRasterScaleOfTheBuiltFirstPhase)
{
    Client::registerLuaFunctions();
    loadClassicSprites({solidSprite(kGrey)});
    ThingTypeManagerPeer::fill(ThingCategoryItem, 2, [](ThingTypePeer& peer, uint16_t) {
        peer.layout(Size(1, 1), 1, 1, 1, 1, 1).sprites({1});
    });
    run("g_things.setHdRuntimeUpscale(true)");
    EXPECT_EQ(eval("g_things.getThingType(1, 0):getRasterScale()"), "2");
    // Looks from C++ at the type the script asked, to show that the script's call built the
    // texture.
    EXPECT_NE(g_things.getThingTypes(ThingCategoryItem)[1]->getTextures()[0].texture(), nullptr);
}

TEST_F(ThingTextureTest, TheCollectionDropsTexturesThatDrawsStillHoldAndTheNextRequestBuildsAgain)
{
    loadClassicSprites({solidSprite(kGrey)});
    // Two phases with one sprite each, so that the release has more than one texture to drop.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 2, [](ThingTypePeer& peer, uint16_t) {
        peer.name("t").layout(Size(1, 1), 1, 1, 1, 1, 2).sprites({1, 1});
    });
    ThingType& type = *g_things.getThingTypes(ThingCategoryItem)[1];
    // Plays the part of a draw that still uses the texture while the collection runs.
    const TexturePtr held = type.getTexture(0);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(type.getTexture(1), nullptr);
    uint64_t total = 0, cpu = 0, count = 0;
    type.accumulateTextureMemory(total, cpu, count);
    EXPECT_EQ(count, 2u);
    // Two phases of 32 * 32 pixels at four bytes make 8192 bytes.
    EXPECT_EQ(total, 2u * 32 * 32 * 4) << "not uploaded yet: only the held images count";
    EXPECT_EQ(cpu, total);

    ThingTypeCollectables collectables;
    ASSERT_TRUE(collectables.hasTextures(ThingCategoryItem, 1));
    collectables.releaseTextures(ThingCategoryItem, 1);
    EXPECT_FALSE(collectables.hasTextures(ThingCategoryItem, 1));
    EXPECT_EQ(held->getSize(), Size(32, 32)) << "the draw's pointer outlives the cache";
    EXPECT_EQ(type.getTextures()[0].load()->frames.size(), 1u) << "frames stay for the rebuild";
    const TexturePtr rebuilt = type.getTexture(0);
    ASSERT_NE(rebuilt, nullptr);
    // The old pointer is still held at this point, so the new texture cannot have been given the
    // same address and the comparison means something.
    EXPECT_NE(rebuilt, held);
}

TEST_F(ThingTextureTest, WithAsynchronousLoadingTheFirstRequestQueuesOneBuildOfEveryPhase)
{
    loadClassicSprites({solidSprite(kGrey)});
    g_app.setLoadingAsyncTexture(true);
    {
        const ThingTypePtr type = typeOf(5, ThingCategoryItem, Size(1, 1), 1, {1});
        // Keeps the pool from running the task, so that it is still in the queue when purge counts
        // it. The end of the block frees the pool for the second half.
        const PoolBlocker blocker;
        EXPECT_EQ(type->getTexture(0), nullptr) << "queued, not built";
        EXPECT_TRUE(type->isLoading());
        EXPECT_EQ(type->getTexture(0), nullptr);
        // Purge drops the queued build and returns how many there were: one for two requests. That
        // build never runs, so the second half starts with a new type.
        EXPECT_EQ(g_asyncPool.purge(), 1u) << "the second request queues nothing";
    }
    const ThingTypePtr type = typeOf(6, ThingCategoryItem, Size(1, 1), 1, {1, 1});
    ThingTypePeer(*type).layout(Size(1, 1), 1, 1, 1, 1, 2);
    // Asks for phase 1 alone; finding phase 0 ready afterwards shows that the one task built both.
    EXPECT_EQ(type->getTexture(1), nullptr);
    // The results may be looked at only after the task has finished; until then a request answers
    // nullptr.
    g_asyncPool.wait();
    EXPECT_FALSE(type->isLoading());
    EXPECT_NE(type->getTexture(0), nullptr) << "the task built every phase";
    EXPECT_NE(type->getTexture(1), nullptr);
}

} // namespace
