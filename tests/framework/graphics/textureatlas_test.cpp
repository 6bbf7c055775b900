/*
 * Checks how textures are packed into the square layers of an atlas, how a freed place is used
 * again and how pixels reach it. addTexture picks a place and hands the texture a region that is
 * not ready; flush, or the upload passes followed by clearPending, makes it ready; removeTexture
 * puts it aside for a later texture of the same size. Nearest and linear textures have separate
 * tables, chosen by the filter at the time of adding. Many cases compare the text of getStats and
 * depend on its format; the suite at the end compares pixels after both ways of uploading.
 */
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/render/glbackend.h"
#include "framework/render/renderregistry.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"
#include "texturetesting.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

class TextureAtlasTest : public GLTest
{
protected:
    // The filter is set before the texture can be added, because it decides the table and the
    // border. The default colour is opaque red: on a little-endian machine 0xff0000ff lies in
    // memory as the bytes ff 00 00 ff, which OpenGL reads as RGBA.
    static TexturePtr textureOf(const Size& size, bool smooth = false, uint32_t rgba = 0xff0000ff)
    {
        auto texture = std::make_shared<Texture>(filledImage(size, rgba));
        texture->setSmooth(smooth);
        return texture;
    }

    // Where the texture's region lies: "layer:x,y wxh", "standalone" without one.
    static std::string placeOf(const Texture& texture, int atlasType = 1)
    {
        // x and y name the texture's own corner; the border of a smooth one lies outside it, so a
        // first smooth texture sits at 2,2 and not at 0,0.
        const AtlasRegion* region = texture.getAtlasRegion(atlasType);
        if (!region) return "standalone";
        return std::to_string(region->layer) + ":" + std::to_string(region->x) + "," + std::to_string(region->y) + " " +
               std::to_string(region->width) + "x" + std::to_string(region->height);
    }

    // The layer texture's pixels, painter rows first (the painter's top row is the last in OpenGL).
    static std::vector<uint32_t> layerPixels(const AtlasRegion& region, int side)
    {
        EXPECT_EQ(region.layerTexture->getSize(), Size(side, side));
        std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
        glBindTexture(GL_TEXTURE_2D, region.layerTexture->getId());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<uint32_t> topFirst(pixels.size());
        // With a side of 64, painter row 0 is copied from OpenGL row 63, which starts at pixel 63
        // * 64 = 4032.
        for (int y = 0; y < side; ++y)
            std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(side - 1 - y) * side, side,
                        topFirst.begin() + static_cast<ptrdiff_t>(y) * side);
        return topFirst;
    }
};

TEST_F(TextureAtlasTest, OnlyTexturesOfAFittingSizeMayEnter)
{
    struct Case
    {
        Size size;
        bool smooth;
        bool admitted;
    };
    // Both sides have to reach a minimum, 8 for a sharp texture and 4 for a smooth one, so 7x64 is
    // refused. A smooth one also needs room for 2 pixels on each side: 2044 + 4 = 2048 just fits,
    // 2046 + 4 = 2050 does not. For sharp squares the limit lies between 1211 and 1212, far below
    // the atlas side.
    const TextureAtlas atlas(1, 2048);
    for (const Case& row :
         {Case{Size(7, 7), false, false}, Case{Size(8, 8), false, true}, Case{Size(3, 3), true, false},
          Case{Size(4, 4), true, true}, Case{Size(7, 64), false, false}, Case{Size(1211, 1211), false, true},
          Case{Size(1212, 1212), false, false}, Case{Size(2046, 8), true, false}, Case{Size(2044, 8), true, true}}) {
        const auto texture = std::make_shared<Texture>(filledImage(row.size, 0));
        texture->setSmooth(row.smooth);
        EXPECT_EQ(atlas.canAdd(*texture), row.admitted)
            << row.size.width() << "x" << row.size.height() << (row.smooth ? " smooth" : "");
    }
}

TEST_F(TextureAtlasTest, TheSizeStopsAtTheConfiguredLimitAndAnAtlasStartsWithoutLayers)
{
    const TextureAtlas map(0, 16384);
    EXPECT_EQ(map.getSize(), Size(8192, 8192));
    EXPECT_EQ(map.getType(), 0);
    EXPECT_EQ(map.getStats(), "size=8192x8192 cached=0 | nearest:layers=0 textures=0 free=0 inactive=0 | "
                              "linear:layers=0 textures=0 free=0 inactive=0");
}

// The first layer of a table is as large as its first texture needs, at least kFirstLayerSide; each later
// one doubles, or takes the side of a larger texture that asks for it, and none passes the atlas size.
TEST_F(TextureAtlasTest, LayersAreMadeAtTheSideTheirContentNeedsAndGrowUpToTheAtlasSize)
{
    struct Case
    {
        Size size;
        bool smooth;
        const char* place;
        int layerSide;
    };
    // A failed ASSERT leaves only this lambda, so the rows after it are still checked.
    const auto check = [](TextureAtlas& atlas, const Case& row) {
        const TexturePtr texture = textureOf(row.size, row.smooth);
        atlas.addTexture(texture);
        EXPECT_EQ(placeOf(*texture), row.place);
        ASSERT_NE(texture->getAtlasRegion(1), nullptr);
        EXPECT_EQ(texture->getAtlasRegion(1)->layerTexture->getSize(), Size(row.layerSide, row.layerSide));
    };

    {
        SCOPED_TRACE("one atlas filling up");
        // The 500x500 texture leaves a 12x12 corner at 500,500 that the second one fills exactly.
        // 600 does not fit into 512, so layer 1 doubles to 1024; 1100 needs layer 2 at 2048;
        // beside it only 948 pixels are left, so 1200 opens layer 3, which cannot double past the
        // atlas size.
        TextureAtlas atlas(1, 2048);
        for (const Case& row :
             {Case{Size(500, 500), false, "0:0,0 500x500", 512}, Case{Size(12, 12), false, "0:500,500 12x12", 512},
              Case{Size(600, 600), false, "1:0,0 600x600", 1024},
              Case{Size(1100, 1100), false, "2:0,0 1100x1100", 2048},
              Case{Size(1200, 1200), false, "3:0,0 1200x1200", 2048}})
            check(atlas, row);
        EXPECT_NE(atlas.getStats().find("nearest:layers=4 textures=5"), std::string::npos) << atlas.getStats();
        EXPECT_NE(atlas.getStats().find("linear:layers=0"), std::string::npos) << atlas.getStats();
    }
    // The padding of a smooth texture counts in what it needs.
    for (const Case& row :
         {Case{Size(8, 8), false, "0:0,0 8x8", 512}, Case{Size(600, 500), false, "0:0,0 600x500", 600},
          Case{Size(1000, 1000), true, "0:2,2 1000x1000", 1004}}) {
        SCOPED_TRACE(std::to_string(row.size.width()) + (row.smooth ? " smooth" : ""));
        // A new atlas for each row makes its texture the first one: 8 stays under the minimum side
        // of 512, 600 becomes the side itself, and 1000 with its border needs 2 + 1000 + 2 = 1004.
        TextureAtlas atlas(1, 2048);
        check(atlas, row);
    }
    {
        SCOPED_TRACE("an atlas smaller than a first layer");
        TextureAtlas atlas(1, 300);
        check(atlas, Case{Size(8, 8), false, "0:0,0 8x8", 300});
    }
}

TEST_F(TextureAtlasTest, EachTextureTakesTheSmallestFittingFreeRectangleTopmostThenLeftmost)
{
    TextureAtlas atlas(1, 2048);
    struct Case
    {
        Size size;
        const char* place;
        const char* stats;
    };
    // In the first layer, of 512, after the first 32x32 the free rectangles are (32,0 480x32), (0,32 32x480)
    // and (32,32 480x480); the second 32x32 fits both thin ones, whose areas are equal, and takes the upper.
    // The later sizes match one remaining rectangle each exactly.
    for (const Case& row : {Case{Size(32, 32), "0:0,0 32x32", "cached=1 | nearest:layers=1 textures=1 free=3"},
                            Case{Size(32, 32), "0:32,0 32x32", "cached=2 | nearest:layers=1 textures=2 free=3"},
                            Case{Size(32, 480), "0:0,32 32x480", "cached=3 | nearest:layers=1 textures=3 free=2"},
                            Case{Size(448, 32), "0:64,0 448x32", "cached=4 | nearest:layers=1 textures=4 free=1"},
                            Case{Size(400, 400), "0:32,32 400x400", "cached=5 | nearest:layers=1 textures=5 free=3"}}) {
        // Placing a texture cuts the chosen rectangle: the second one leaves 448x32 at 64,0, so
        // free stays at 3. The two exact fits use theirs up, from 3 to 2 to 1, and 400x400 splits
        // the last 480x480 into three again.
        const TexturePtr texture = textureOf(row.size);
        atlas.addTexture(texture);
        EXPECT_EQ(placeOf(*texture), row.place);
        EXPECT_NE(atlas.getStats().find(row.stats), std::string::npos) << atlas.getStats();
        EXPECT_FALSE(texture->getAtlasRegion(1)->isReady()) << "not ready before its upload";
    }
}

TEST_F(TextureAtlasTest, ASmoothTextureGetsATwoPixelBorderAndTheMapAtlasMakesItsFirstLinearLayer)
{
    TextureAtlas foreground(1, 2048);
    const TexturePtr smooth = textureOf(Size(16, 16), true);
    foreground.addTexture(smooth);
    EXPECT_EQ(placeOf(*smooth), "0:2,2 16x16");
    // Target ids run in blocks of 32, one id per layer: from 256 and 288 for the map's nearest and
    // linear layers, from 320 and 352 for the foreground's.
    EXPECT_EQ(smooth->getAtlasRegion(1)->targetId, 352);

    TextureAtlas map(0, 2048);
    const TexturePtr onMap = textureOf(Size(16, 16), true);
    map.addTexture(onMap);
    EXPECT_EQ(placeOf(*onMap, 0), "0:2,2 16x16");
    EXPECT_EQ(onMap->getAtlasRegion(0)->targetId, 288);
    EXPECT_EQ(map.getStats(), "size=2048x2048 cached=1 | nearest:layers=0 textures=0 free=0 inactive=0 | "
                              "linear:layers=1 textures=1 free=3 inactive=0");
    const TexturePtr nearest = textureOf(Size(16, 16));
    map.addTexture(nearest);
    EXPECT_EQ(nearest->getAtlasRegion(0)->targetId, 256);
}

TEST_F(TextureAtlasTest, ARemovedRegionGoesLastInFirstOutToATextureOfTheSameSizeAndFilter)
{
    TextureAtlas atlas(1, 2048);
    const TexturePtr first = textureOf(Size(32, 32));
    const TexturePtr second = textureOf(Size(32, 32));
    atlas.addTexture(first);
    atlas.addTexture(second);
    atlas.flush();
    AtlasRegion* const firstRegion = first->getAtlasRegion(1);
    AtlasRegion* const secondRegion = second->getAtlasRegion(1);
    ASSERT_TRUE(firstRegion->isReady());

    atlas.removeTexture(first->getUniqueId());
    atlas.removeTexture(second->getUniqueId());
    EXPECT_FALSE(firstRegion->isReady());
    // The places are not joined back into the free rectangles, so free stays at 3. Two regions of
    // one size show as inactive=1, so that figure is not a count of regions.
    EXPECT_EQ(atlas.getStats(), "size=2048x2048 cached=0 | nearest:layers=1 textures=0 free=3 inactive=1 | "
                                "linear:layers=0 textures=0 free=0 inactive=0");

    const TexturePtr otherSize = textureOf(Size(32, 16));
    const TexturePtr otherFilter = textureOf(Size(32, 32), true);
    const TexturePtr sameSize = textureOf(Size(32, 32));
    atlas.addTexture(otherSize);
    atlas.addTexture(otherFilter);
    atlas.addTexture(sameSize);
    EXPECT_NE(otherSize->getAtlasRegion(1), secondRegion);
    EXPECT_NE(otherFilter->getAtlasRegion(1), secondRegion);
    ASSERT_EQ(sameSize->getAtlasRegion(1), secondRegion) << "the last one removed comes back first";
    EXPECT_EQ(secondRegion->textureId, sameSize->getUniqueId());
    EXPECT_EQ(placeOf(*sameSize), "0:32,0 32x32");
    EXPECT_FALSE(secondRegion->isReady()) << "ready only once the new pixels are uploaded";
    const uint32_t updatesBefore = secondRegion->layerTexture->getUpdateCount();
    // As after a frame that drew the uploads.
    atlas.clearPending();
    EXPECT_TRUE(secondRegion->isReady());
    EXPECT_TRUE(otherFilter->getAtlasRegion(1)->isReady());
    // Two uploads were waiting for this layer, otherSize and sameSize, yet its update count rises
    // by one: it counts rounds, not textures.
    EXPECT_EQ(secondRegion->layerTexture->getUpdateCount(), updatesBefore + 1);
    // The textures figure drops to 0 here while cached stays at 3, so it stands for textures
    // waiting to be uploaded, not for places in use.
    EXPECT_NE(atlas.getStats().find("nearest:layers=1 textures=0"), std::string::npos) << atlas.getStats();

    atlas.removeTexture(12345);
    EXPECT_NE(atlas.getStats().find("cached=3"), std::string::npos) << "an id without a region changes nothing";
}

// A texture's filter may change after it took its place; its removal still frees the place in the table it
// was taken from, where a later texture of that filter finds it again.
TEST_F(TextureAtlasTest, ARemovalFreesTheRegionInTheTableItCameFromWhateverTheTexturesFilterIsNow)
{
    struct Case
    {
        bool addedSmooth;
        const char* stats;
    };
    for (const Case& row : {Case{false, "nearest:layers=1 textures=0 free=3 inactive=1 | linear:layers=0 textures=0 "
                                        "free=0 inactive=0"},
                            Case{true, "nearest:layers=0 textures=0 free=0 inactive=0 | linear:layers=1 textures=0 "
                                       "free=3 inactive=1"}}) {
        SCOPED_TRACE(row.addedSmooth ? "added smooth" : "added sharp");
        TextureAtlas atlas(1, 2048);
        const TexturePtr changed = textureOf(Size(16, 16), row.addedSmooth);
        atlas.addTexture(changed);
        AtlasRegion* const region = changed->getAtlasRegion(1);
        // The flip falls between adding and removing, so a removal that chose the table by the
        // present filter would search the wrong one.
        changed->setSmooth(!row.addedSmooth);
        atlas.removeTexture(changed->getUniqueId());
        EXPECT_NE(atlas.getStats().find(row.stats), std::string::npos) << atlas.getStats();

        const TexturePtr later = textureOf(Size(16, 16), row.addedSmooth);
        atlas.addTexture(later);
        EXPECT_EQ(later->getAtlasRegion(1), region);
    }
}

TEST_F(TextureAtlasTest, ATextureRemovedWhileItsUploadIsPendingIsNotDrawn)
{
    TextureAtlas atlas(1, 64);
    const TexturePtr removed = textureOf(Size(8, 8), false, 0xff0000ff);
    const TexturePtr kept = textureOf(Size(8, 8), false, 0xff00ff00);
    atlas.addTexture(removed);
    atlas.addTexture(kept);
    const AtlasRegion* const removedRegion = removed->getAtlasRegion(1);
    // The upload is still queued, so the removal has to take it out of the queue as well;
    // textures=1 then counts only the kept one.
    atlas.removeTexture(removed->getUniqueId());
    EXPECT_NE(atlas.getStats().find("nearest:layers=1 textures=1"), std::string::npos) << atlas.getStats();

    atlas.flush();
    const std::vector<uint32_t> pixels = layerPixels(*removedRegion, 64);
    EXPECT_EQ(rgbaText(pixels[0]), rgbaText(0)) << "the removed texture's place stays empty";
    // The kept texture took the place to the right of the removed one, at 8,0, so its first pixel
    // is index 8 of the top row.
    EXPECT_EQ(rgbaText(pixels[8]), rgbaText(0xff00ff00));
    EXPECT_FALSE(removedRegion->isReady());
}

TEST_F(TextureAtlasTest, AFullLayerStackLeavesTexturesStandaloneAndOnlyAnExplicitLayerIsReported)
{
    // A 64 atlas holds four 32x32 textures per layer.
    TextureAtlas atlas(1, 64);
    std::vector<TexturePtr> textures;
    const std::string log = logOf([&] {
        // 32 layers of four places take 128 textures, and one more finds no room. Index 127 is the
        // fourth place of layer 31, since 127 = 31 * 4 + 3, and index 128 stays without a region.
        for (int i = 0; i < TextureAtlas::kMaxLayers * 4 + 1; ++i) {
            textures.push_back(textureOf(Size(32, 32)));
            atlas.addTexture(textures.back());
        }
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(placeOf(*textures[127]), "31:32,32 32x32");
    EXPECT_EQ(textures[127]->getAtlasRegion(1)->targetId, 320 + 31);
    EXPECT_EQ(placeOf(*textures[128]), "standalone");
    EXPECT_NE(atlas.getStats().find("nearest:layers=32 textures=128 free=0"), std::string::npos) << atlas.getStats();

    EXPECT_EQ(
        logOf([&] { atlas.createLayer(TextureAtlas::Nearest); }),
        "WARNING: [atlas] foreground nearest layer stack is full at 32 layers; further textures draw standalone\n");
    // With its border it takes 32x32, as much as the texture left standalone, and still finds room
    // because the full table is the nearest one.
    const TexturePtr smooth = textureOf(Size(28, 28), true);
    atlas.addTexture(smooth);
    EXPECT_EQ(placeOf(*smooth), "0:2,2 28x28") << "the linear table fills on its own";
}

// The two ways queued textures reach their layers: the painter's flush (legacy path) and the upload passes
// executed by the render backend (frame path). Both must leave the same pixels.
struct UploadPath
{
    const char* name;
    void (*upload)(TextureAtlas& atlas);
};

// buildUploadPasses turns the queue into passes, the registry maps target ids to the layers' frame
// buffers, and the backend renders the passes into them, so the layers have to be registered
// before the render.
void uploadThroughRenderPasses(TextureAtlas& atlas)
{
    RenderFrame frame;
    ASSERT_NE(atlas.buildUploadPasses(), nullptr);
    frame.passes = atlas.getUploadPasses();
    RenderRegistry& registry = RenderRegistry::instance();
    atlas.forEachLayer([&](uint32_t targetId, FrameBuffer* layer) { registry.bindTarget(targetId, layer); });
    GLBackend backend;
    ASSERT_TRUE(backend.init());
    ASSERT_TRUE(backend.render(frame));
    // The layers belong to the atlas, which ends with the test, so the registry must not keep
    // pointers to them.
    registry.clearTargets();
    // Has to follow the render: it empties the queue and marks the regions ready, which is true
    // only once their pixels are drawn.
    atlas.clearPending();
}

const UploadPath kUploadPaths[] = {
    {"Flush", [](TextureAtlas& atlas) { atlas.flush(); }},
    {"RenderPasses", uploadThroughRenderPasses},
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in testing::Test a second time.
class TextureAtlasUploadTest : public TextureAtlasTest, public testing::WithParamInterface<UploadPath>
{
};

TEST_P(TextureAtlasUploadTest, EachTextureLandsAtItsRegionAndALinearOneOverItsBorder)
{
    TextureAtlas atlas(1, 64);
    // Left half red, right half blue, so that the border shows which edge texel it repeats.
    std::vector<uint32_t> halves;
    for (int y = 0; y < 4; ++y)
        halves.insert(halves.end(), {0xff0000ff, 0xff0000ff, 0xffff0000, 0xffff0000});
    auto smooth = std::make_shared<Texture>(imageOf(Size(4, 4), halves));
    smooth->setSmooth(true);
    // Alpha is 0x80, so blending into the empty layer would change the stored colour and the exact
    // comparison below would notice.
    const TexturePtr nearest = textureOf(Size(8, 8), false, 0x8000ff00);
    atlas.addTexture(smooth);
    atlas.addTexture(nearest);
    const uint32_t updatesBefore = smooth->getAtlasRegion(1)->layerTexture->getUpdateCount();
    GetParam().upload(atlas);

    const AtlasRegion& linearRegion = *smooth->getAtlasRegion(1);
    EXPECT_TRUE(linearRegion.isReady());
    EXPECT_EQ(linearRegion.layerTexture->getUpdateCount(), updatesBefore + 1);
    const std::vector<uint32_t> linear = layerPixels(linearRegion, 64);
    const auto at = [](const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * 64 + x]; };
    // Row 4 crosses the texture at (2..5, 2..5) and its 2-pixel border on both sides.
    for (int x = 0; x < 10; ++x) {
        // Columns 0 and 1 repeat the red edge, 2 and 3 are red texels, 4 and 5 blue ones, 6 and 7
        // repeat the blue edge, and from 8 on the layer is empty.
        const uint32_t expected = x >= 8 ? 0 : (x < 4 ? 0xff0000ff : 0xffff0000);
        EXPECT_TRUE(nearColor(at(linear, x, 4), expected, 8)) << "x " << x << ": " << rgbaText(at(linear, x, 4));
    }
    EXPECT_TRUE(nearColor(at(linear, 3, 0), 0xff0000ff, 8)) << "the top border: " << rgbaText(at(linear, 3, 0));

    const std::vector<uint32_t> nearestLayer = layerPixels(*nearest->getAtlasRegion(1), 64);
    EXPECT_EQ(rgbaText(at(nearestLayer, 0, 0)), rgbaText(0x8000ff00)) << "written as it is, not blended";
    EXPECT_EQ(rgbaText(at(nearestLayer, 7, 7)), rgbaText(0x8000ff00));
    EXPECT_EQ(rgbaText(at(nearestLayer, 8, 8)), rgbaText(0));
}

// gtest accepts only letters, digits and underscores in these names, and they must differ from
// each other.
INSTANTIATE_TEST_SUITE_P(UploadPaths, TextureAtlasUploadTest, testing::ValuesIn(kUploadPaths),
                         [](const testing::TestParamInfo<UploadPath>& info) { return std::string(info.param.name); });

} // namespace
