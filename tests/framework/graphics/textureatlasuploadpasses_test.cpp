/*
 * Checks how a texture atlas turns its queue of added textures into render passes that draw them
 * into its layers. Each test queues filled textures, has the passes built and reads their targets,
 * viewports or packets back without drawing anything. Packets are compared as short strings in
 * drawing order. Building leaves the queue alone; clearing the pending work is a separate, later
 * step that empties it and marks the regions ready.
 */
#include "framework/graphics/graphics.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/graphics/textures/texturemanager.h"
#include "texturetesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The upload passes only describe drawing, so they are checked without a window: the graphics started
// without a context still give textures and layers their sizes.
class TextureAtlasUploadPassesTest : public testing::Test
{
protected:
    void SetUp() override { g_graphics.init(); }
    void TearDown() override
    {
        // The test body has returned by now and its atlas and textures are gone, so deletes they
        // left are carried out before the graphics end.
        g_textures.flushPendingDeletes();
        g_graphics.terminate();
    }
};

// Smoothness is set before the texture reaches an atlas, because it decides between the nearest
// and the linear layers.
TexturePtr queuedTexture(const Size& size, bool smooth)
{
    auto texture = std::make_shared<Texture>(filledImage(size, 0xff00ff00));
    texture->setSmooth(smooth);
    return texture;
}

std::string pointText(const float* xy)
{
    return std::to_string(static_cast<int>(xy[0])) + "," + std::to_string(static_cast<int>(xy[1]));
}

// "<source> x1,y1-x2,y2 from u1,v1-u2,v2": the source is "clear" for an untextured packet, else the
// texture's letter in `sources`; the corners are the first and the last of its six vertices.
std::string describe(const RenderPass& pass, const RenderPacket& packet, const std::vector<TexturePtr>& sources)
{
    std::string source = "clear";
    // The position in `sources` gives the letter, so index 2 reads as "C". Callers list the
    // textures they queued, since an id not found here leaves "clear".
    for (size_t i = 0; i < sources.size(); ++i)
        if (packet.textured && packet.texture == sources[i]->getUniqueId()) source = std::string(1, 'A' + i);
    // Both arrays hold two floats per vertex: a packet whose firstVertex is 6 starts at float 12.
    const float* positions = pass.coords->getVertexArray().data() + packet.firstVertex * 2;
    const float* texels = pass.coords->getTextureCoordArray().data() + packet.firstVertex * 2;
    // Six vertices give (6 - 1) * 2 = 10, the x of the sixth vertex, with its y at 11.
    const size_t last = (packet.vertexCount - 1) * 2;
    return source + " " + pointText(positions) + "-" + pointText(positions + last) + " from " + pointText(texels) +
           "-" + pointText(texels + last);
}

std::vector<std::string> describe(const RenderPass& pass, const std::vector<TexturePtr>& sources)
{
    std::vector<std::string> packets;
    for (const RenderPacket& packet : pass.packets)
        packets.push_back(describe(pass, packet, sources));
    return packets;
}

TEST_F(TextureAtlasUploadPassesTest, EachLayerWithQueuedTexturesGetsOnePassThatReplacesTheirRectangles)
{
    TextureAtlas atlas(1, 64);
    const std::vector<TexturePtr> sources{queuedTexture(Size(8, 8), false), queuedTexture(Size(4, 4), true),
                                          queuedTexture(Size(16, 8), false)};
    for (const TexturePtr& texture : sources)
        atlas.addTexture(texture);

    const CoordsBuffer* const coords = atlas.buildUploadPasses();
    ASSERT_NE(coords, nullptr);
    const std::vector<RenderPass>& passes = atlas.getUploadPasses();
    // The loop below indexes `expected` by pass, and that array has two rows, so another count has
    // to stop the test here.
    ASSERT_EQ(passes.size(), 2u);
    // The seven packets listed below take 7 * 6 = 42 vertices, hence 84 floats; clear packets
    // carry texels of 0,0 so that both arrays stay in step.
    EXPECT_EQ(coords->getVertexCount() * 2, coords->getTextureCoordArray().size()) << "one texel per vertex";

    struct Expected
    {
        uint32_t target;
        const char* label;
        std::vector<std::string> packets;
    };
    // The 16x8 texture lands right of the 8x8 one, at x 8 to 24. The 4x4 smooth one occupies 4 + 2
    // * 2 = 8 pixels a side; texels -2 to 6 over those 8 pixels keep the scale at one to one.
    const Expected expected[] = {
        {320,
         "atlas-nearest",
         {"clear 0,0-8,8 from 0,0-0,0", "A 0,0-8,8 from 0,0-8,8", "clear 8,0-24,8 from 0,0-0,0",
          "C 8,0-24,8 from 0,0-16,8"}},
        // The smooth texture is stretched over its 2-pixel border first, then drawn inside it.
        {352, "atlas-linear", {"clear 0,0-8,8 from 0,0-0,0", "B 0,0-8,8 from -2,-2-6,6", "B 2,2-6,6 from 0,0-4,4"}},
    };
    for (size_t i = 0; i < passes.size(); ++i) {
        const RenderPass& pass = passes[i];
        EXPECT_EQ(pass.target, expected[i].target);
        EXPECT_EQ(pass.label, expected[i].label);
        EXPECT_EQ(pass.loadOp, LoadOp::Keep) << "the regions uploaded before stay";
        EXPECT_EQ(pass.viewport, Rect(0, 0, 64, 64));
        EXPECT_EQ(pass.coords, coords);
        EXPECT_EQ(describe(pass, sources), expected[i].packets);
        for (const RenderPacket& packet : pass.packets) {
            EXPECT_FALSE(packet.blendEnabled) << "transparent texels replace what the layer held";
            EXPECT_TRUE(packet.alphaWrite);
            EXPECT_EQ(packet.color, packet.textured ? Color::white : Color::alpha);
            EXPECT_EQ(packet.vertexCount, 6u);
        }
    }
}

TEST_F(TextureAtlasUploadPassesTest, RegionsBecomeReadyOnlyWhenThePassesAreCleared)
{
    TextureAtlas atlas(1, 64);
    const TexturePtr kept = queuedTexture(Size(8, 8), false);
    const TexturePtr removed = queuedTexture(Size(8, 8), false);
    atlas.addTexture(kept);
    atlas.addTexture(removed);
    atlas.removeTexture(removed->getUniqueId());

    ASSERT_NE(atlas.buildUploadPasses(), nullptr);
    EXPECT_EQ(describe(atlas.getUploadPasses().at(0), {kept, removed}),
              (std::vector<std::string>{"clear 0,0-8,8 from 0,0-0,0", "A 0,0-8,8 from 0,0-8,8"}))
        << "a texture removed while queued is not drawn";
    // A frame that did not run leaves the queue as it was, for the next frame's passes.
    ASSERT_NE(atlas.buildUploadPasses(), nullptr);
    // Building again replaces the earlier list, so one layer still gives one pass, not two.
    EXPECT_EQ(atlas.getUploadPasses().size(), 1u);
    const AtlasRegion& region = *kept->getAtlasRegion(1);
    EXPECT_FALSE(region.isReady());

    const uint32_t updates = region.layerTexture->getUpdateCount();
    atlas.clearPending();
    EXPECT_TRUE(region.isReady());
    EXPECT_EQ(region.layerTexture->getUpdateCount(), updates + 1) << "samplers of the layer see new pixels";
    // The count covers textures still waiting for upload: `kept` holds its place in the layer yet
    // no longer counts.
    EXPECT_NE(atlas.getStats().find("nearest:layers=1 textures=0"), std::string::npos) << atlas.getStats();
    EXPECT_TRUE(atlas.getUploadPasses().empty());
    EXPECT_EQ(atlas.buildUploadPasses(), nullptr) << "nothing is queued";
}

// Layers are smaller than the atlas until their content needs more: each pass covers its own layer.
TEST_F(TextureAtlasUploadPassesTest, EachPassCoversItsOwnLayer)
{
    TextureAtlas atlas(1, 2048);
    const std::vector<TexturePtr> sources{queuedTexture(Size(8, 8), false), queuedTexture(Size(600, 600), false)};
    for (const TexturePtr& texture : sources)
        atlas.addTexture(texture);

    ASSERT_NE(atlas.buildUploadPasses(), nullptr);
    const std::vector<RenderPass>& passes = atlas.getUploadPasses();
    ASSERT_EQ(passes.size(), 2u);
    // 600 exceeds the 512 side of the first layer, so the larger texture opens a second one of
    // 1024 and the first keeps its size.
    EXPECT_EQ(passes[0].target, 320u);
    EXPECT_EQ(passes[0].viewport, Rect(0, 0, 512, 512));
    EXPECT_EQ(passes[1].target, 321u);
    EXPECT_EQ(passes[1].viewport, Rect(0, 0, 1024, 1024));
}

} // namespace
