/*
 * Checks how FrameAssembler turns the compiled programs of up to five pools, plus the passes of
 * two atlases, into one ordered list of render passes. The assembler remembers what it last drew
 * into each pool's target, so a test reuses one assembler and reads each result against the calls
 * before it. Pools with a target get a pass for it when it is out of date and a composite packet
 * in a backbuffer pass; direct pools contribute their passes as they are. The helpers build small
 * programs by hand, so no graphics context is used.
 */
#include "framework/render/frame/frameassembler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const Size kViewport(320, 240);

// A program drawn into a target of its own. The handle is the type plus one, so pool 0 gets 1 and
// pool 4 gets 5, the texture numbers expected of their composites. The source rectangle is half
// the destination's size, which lets a test tell which of them was used.
PoolProgram poolTarget(uint8_t type, uint64_t signature, uint16_t materialId = 0)
{
    PoolProgram program;
    program.poolType = type;
    program.signature = signature;
    program.poolTarget = true;
    program.targetHandle = type + 1u;
    program.destRect = Rect(0, 0, 320, 240);
    program.srcRect = Rect(0, 0, 160, 120);
    program.materialId = materialId;
    // A parameter of the pool's own, which has to survive when the assembler fills in the time and
    // the viewport size.
    program.params[1] = 3.0f;
    RenderPass& pass = program.passes.emplace_back();
    pass.target = type + 1u;
    pass.label = "pool-target";
    pass.coords = &program.coords;
    return program;
}

PoolProgram poolDirect(uint8_t type)
{
    PoolProgram program;
    program.poolType = type;
    RenderPass& pass = program.passes.emplace_back();
    // Keeps what is already in the backbuffer, such as the composites of the pools below.
    pass.loadOp = LoadOp::Keep;
    pass.label = "pool-direct";
    pass.coords = &program.coords;
    RenderPacket& packet = pass.packets.emplace_back();
    packet.vertexCount = 6;
    packet.materialId = 40;
    // A second, identical packet. push_back allows an element of the same vector as its argument,
    // but packet must not be used afterwards, because growth may move the storage.
    pass.packets.push_back(packet);
    return program;
}

// Reduces each pass to its label and packet count, so that "backbuffer:2" means two composites
// sharing one pass.
std::vector<std::string> labelsOf(const RenderFrame& frame)
{
    std::vector<std::string> labels;
    for (const RenderPass& pass : frame.passes)
        labels.push_back(pass.label + ":" + std::to_string(pass.packets.size()));
    return labels;
}

TEST(FrameAssemblerTest, UnchangedPoolTargetsAreOnlyCompositedUntilInvalidated)
{
    FrameAssembler assembler;
    RenderFrame frame;
    PoolProgram map = poolTarget(0, 11);
    PoolProgram creatures = poolDirect(1);
    PoolProgram foreground = poolTarget(4, 44);
    // The place in the list is the pool type, and null stands for a pool with nothing to add. The
    // list holds pointers, so later changes to a program are seen by the next assemble.
    const FrameAssembler::Programs programs{&map, &creatures, nullptr, nullptr, &foreground};

    // The first frame has nothing to reuse, so both targets are drawn. The direct pass lies
    // between the composites and keeps them in separate backbuffer passes, which preserves the
    // order of the pools.
    assembler.assemble(programs, {}, kViewport, 1.0f, frame);
    EXPECT_EQ(labelsOf(frame), (std::vector<std::string>{"pool-target:0", "backbuffer:1", "pool-direct:2",
                                                         "pool-target:0", "backbuffer:1"}));

    // Only the time differs, and that alone does not make a target out of date.
    assembler.assemble(programs, {}, kViewport, 2.0f, frame);
    EXPECT_EQ(labelsOf(frame), (std::vector<std::string>{"backbuffer:1", "pool-direct:2", "backbuffer:1"}));

    // A new signature redraws this pool's target and leaves the map's alone.
    foreground.signature = 45;
    assembler.assemble(programs, {}, kViewport, 3.0f, frame);
    EXPECT_EQ(labelsOf(frame),
              (std::vector<std::string>{"backbuffer:1", "pool-direct:2", "pool-target:0", "backbuffer:1"}));

    // Forgets both targets, so they are drawn again although their signatures have not changed.
    assembler.invalidate();
    assembler.assemble({&map, nullptr, nullptr, nullptr, &foreground}, {}, kViewport, 4.0f, frame);
    // With no pass between them, the two composites share one pass.
    EXPECT_EQ(labelsOf(frame),
              (std::vector<std::string>{"pool-target:0", "backbuffer:1", "pool-target:0", "backbuffer:1"}));
    assembler.assemble({&map, nullptr, nullptr, nullptr, &foreground}, {}, kViewport, 5.0f, frame);
    EXPECT_EQ(labelsOf(frame), (std::vector<std::string>{"backbuffer:2"}));

    // A framebuffer given new storage (a resize) holds nothing of what was drawn into it.
    map.targetTextureId = 7;
    // The signature is still 11; the new texture id by itself forces the redraw. The foreground
    // needs none, so its composite joins the map's.
    assembler.assemble({&map, nullptr, nullptr, nullptr, &foreground}, {}, kViewport, 6.0f, frame);
    EXPECT_EQ(labelsOf(frame), (std::vector<std::string>{"pool-target:0", "backbuffer:2"}));
}

TEST(FrameAssemblerTest, CompositesSampleTheTargetAndMaterialsGetParameters)
{
    FrameAssembler assembler;
    RenderFrame frame;
    PoolProgram map = poolTarget(0, 11, 20);
    PoolProgram foreground = poolTarget(4, 44, 0);
    PoolProgram creatures = poolDirect(1);
    assembler.assemble({&map, &creatures, nullptr, nullptr, &foreground}, {}, kViewport, 7.5f, frame);

    // The passes are the map's target, its composite, the direct pass, the foreground's target and
    // its composite, so index 1 is the map's composite.
    const RenderPacket& mapComposite = frame.passes.at(1).packets.at(0);
    EXPECT_TRUE(mapComposite.textured);
    EXPECT_EQ(mapComposite.texture, 1u);
    ASSERT_NE(mapComposite.params, nullptr);
    // Slot 0 is the time given to assemble, slot 1 the pool's own value, and slots 6 and 7 the
    // viewport's width and height.
    EXPECT_FLOAT_EQ((*mapComposite.params)[0], 7.5f);
    EXPECT_FLOAT_EQ((*mapComposite.params)[1], 3.0f);
    EXPECT_FLOAT_EQ((*mapComposite.params)[6], 320.0f);
    EXPECT_FLOAT_EQ((*mapComposite.params)[7], 240.0f);
    // The first two corners run from (0, 0) to (160, 0): the source width in texels, neither
    // scaled to 1 nor taken from the destination's 320.
    const float* texels = frame.passes[1].coords->getTextureCoordArray().data();
    EXPECT_EQ(std::vector<float>(texels, texels + 4), (std::vector<float>{0, 0, 160, 0}));

    // Material packets without parameters of their own share one record for their pass.
    const RenderPass& direct = frame.passes.at(2);
    ASSERT_NE(direct.packets[0].params, nullptr);
    EXPECT_EQ(direct.packets[0].params, direct.packets[1].params);
    EXPECT_FLOAT_EQ((*direct.packets[0].params)[0], 7.5f);

    const RenderPacket& foregroundComposite = frame.passes.back().packets.at(0);
    // Material 0 takes no parameters, so none are attached.
    EXPECT_EQ(foregroundComposite.params, nullptr);
    EXPECT_EQ(foregroundComposite.texture, 5u);
}

TEST(FrameAssemblerTest, UploadsAndAtlasPassesComeBeforeEveryPoolsPasses)
{
    FrameAssembler assembler;
    RenderFrame frame;
    PoolProgram map = poolTarget(0, 11);
    PoolProgram foreground = poolTarget(4, 44);
    map.uploads.push_back({70001, Size(1, 1), {1, 2, 3, 4}});
    foreground.uploads.push_back({70004, Size(1, 1), {5, 6, 7, 8}});
    std::vector<RenderPass> mapAtlas(1);
    mapAtlas[0].label = "atlas-nearest";
    std::vector<RenderPass> foregroundAtlas(2);
    foregroundAtlas[0].label = "atlas-nearest";
    foregroundAtlas[1].label = "atlas-linear";

    // Atlas passes come first because a pool's packets may sample the layers they fill. The map's
    // atlas precedes the foreground's.
    assembler.assemble({&map, nullptr, nullptr, nullptr, &foreground}, {&mapAtlas, &foregroundAtlas}, kViewport, 1.0f,
                       frame);
    EXPECT_EQ(labelsOf(frame),
              (std::vector<std::string>{"atlas-nearest:0", "atlas-nearest:0", "atlas-linear:0", "pool-target:0",
                                        "backbuffer:1", "pool-target:0", "backbuffer:1"}));
    ASSERT_EQ(frame.uploads.size(), 2u);
    EXPECT_EQ(frame.uploads[0].textureId, 70001u) << "in pool order";
    EXPECT_EQ(frame.uploads[1].textureId, 70004u);

    // A frame without atlas work or new pixels carries none of the last frame's.
    map.uploads.clear();
    foreground.uploads.clear();
    assembler.assemble({&map, nullptr, nullptr, nullptr, &foreground}, {nullptr, nullptr}, kViewport, 2.0f, frame);
    EXPECT_EQ(labelsOf(frame), (std::vector<std::string>{"backbuffer:2"}));
    EXPECT_TRUE(frame.uploads.empty());
}

} // namespace
