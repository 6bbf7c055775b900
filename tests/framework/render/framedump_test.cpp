/*
 * Checks the text dump of a render frame and the small formatters and geometry hash it is built
 * from. Names and hashes are tested first on edge cases such as unknown values and ranges beyond
 * the buffer. Then one frame, assembled by hand, is compared with its full description and its
 * summary, so a change in wording, order or spacing shows as a failure.
 */
#include "framework/graphics/coordsbuffer.h"
#include "framework/render/frame/framedump.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameDumpTest, RectanglesAndNamesPrintAsTheyRead)
{
    EXPECT_EQ(rectText(Rect()), "-");
    Rect corners;
    // Corners are inclusive: 10 to 19 is a width of 10, not 9. An empty rectangle prints as a
    // dash.
    corners.x1 = 10;
    corners.y1 = 20;
    corners.x2 = 19;
    corners.y2 = 29;
    EXPECT_EQ(rectText(corners), "10,20,10x10");
    EXPECT_EQ(rectText(Rect(0, 0, 800, 600)), "0,0,800x600");
    EXPECT_EQ(formatFloat(0.5f), "0.5000");
    EXPECT_EQ(blendModeName(5), "LightModulate");
    // Values outside the known range still need a text: a blend mode becomes a question mark, a
    // load op reads as Keep.
    EXPECT_EQ(blendModeName(6), "?");
    EXPECT_EQ(loadOpName(LoadOp::Clear), "Clear");
    EXPECT_EQ(loadOpName(static_cast<LoadOp>(7)), "Keep");
}

TEST(FrameDumpTest, GeometryHashCoversOnlyTheVerticesThereAre)
{
    CoordsBuffer coords;
    coords.addRect(Rect(0, 0, 2, 2), Rect(0, 0, 1, 1));
    EXPECT_EQ(geometryHash(nullptr, 0, 6, false), 0u);
    // The buffer holds six vertices, so a range starting at 6 is empty and hashes to zero, like a
    // missing buffer.
    EXPECT_EQ(geometryHash(&coords, 6, 1, false), 0u);
    EXPECT_EQ(geometryHash(&coords, 0, 0, false), 0u);
    // A count past the end is cut to what is left: from vertex 4 both calls cover vertices 4 and
    // 5.
    EXPECT_EQ(geometryHash(&coords, 4, 100, false), geometryHash(&coords, 4, 2, false));
    EXPECT_NE(geometryHash(&coords, 0, 6, true), geometryHash(&coords, 0, 6, false));
    // A negative zero is the same position as a positive one.
    CoordsBuffer negative;
    // The two zeros compare equal but differ in their sign bit, so hashing the raw bytes alone
    // would tell them apart.
    const float floats[] = {-0.0f, 0.0f};
    negative.appendVertices(floats, 2);
    CoordsBuffer positive;
    const float plain[] = {0.0f, 0.0f};
    positive.appendVertices(plain, 2);
    EXPECT_EQ(geometryHash(&negative, 0, 1, false), geometryHash(&positive, 0, 1, false));
}

TEST(FrameDumpTest, AFrameIsDescribedLineByLine)
{
    CoordsBuffer coords;
    coords.addRect(Rect(0, 0, 4, 4));
    RenderFrame frame;
    frame.viewportSize = Size(800, 600);
    frame.uploads.push_back({70000, Size(2, 2), std::vector<uint8_t>(16)});
    // This reference is good until another pass is appended below, which may move the vector's
    // elements.
    RenderPass& pass = frame.passes.emplace_back();
    pass.target = 5;
    pass.clearColor = Color(0, 0, 0, 128);
    pass.viewport = Rect(0, 0, 800, 600);
    pass.coords = &coords;
    pass.label = "pool-target";
    RenderPacket packet;
    packet.vertexCount = 6;
    packet.color = Color(255, 128, 0, 255);
    packet.compositionMode = 1;
    // Enabled with an empty rectangle, which the dump marks as "-(all)" to set it apart from a
    // scissor that is off.
    packet.scissorEnabled = true;
    pass.packets.push_back(packet);
    // The packet stores just a pointer, so the array has to outlive the describing. Of its twenty
    // values the dump prints the first two.
    const std::array<float, 20> params{1.5f, 2.0f};
    packet.params = &params;
    packet.scissor = Rect(1, 2, 3, 4);
    packet.opacity = 0.25f;
    pass.packets.push_back(packet);
    // The rectangle stays set, yet the dump must say "off": the flag decides, not the rectangle.
    packet.scissorEnabled = false;
    packet.params = nullptr;
    pass.packets.push_back(packet);
    frame.passes.emplace_back().loadOp = LoadOp::Keep;
    frame.readbacks.push_back({0, Rect()});

    // Computed rather than pinned, so this test checks the layout of the text and not the hash
    // function.
    const std::string geom = std::to_string(geometryHash(&coords, 0, 6, false));
    EXPECT_EQ(describeFrame(frame),
              "frame 800x600\n"
              "  upload tex=70000 size=2x2 bytes=16\n"
              "  pass[0] target=5 load=Clear clear=128 viewport=0,0,800x600 label=pool-target\n"
              "    packet[0] verts=6 geom=" +
                  geom +
                  " tex=0 texMat=0 mat=0 blend=Multiply blendOn=1 alphaW=1 opacity=1.0000 color=255:128:0:255 "
                  "scissor=-(all)\n"
                  "    packet[1] verts=6 geom=" +
                  geom +
                  " tex=0 texMat=0 mat=0 blend=Multiply blendOn=1 alphaW=1 opacity=0.2500 color=255:128:0:255 "
                  "scissor=1,2,3x4 params(time=1.5000,zoom=2.0000)\n"
                  "    packet[2] verts=6 geom=" +
                  geom +
                  " tex=0 texMat=0 mat=0 blend=Multiply blendOn=1 alphaW=1 opacity=0.2500 color=255:128:0:255 "
                  "scissor=off\n"
                  "  pass[1] target=0 load=Keep clear=0 viewport=- label=-\n"
                  "  readback src=0 region=-\n");
    EXPECT_EQ(describeFrameSummary(frame), "frame 800x600 passes=2 uploads=1 readbacks=1\n"
                                           "  pass[0] target=5 load=Clear viewport=0,0,800x600 packets=3 "
                                           "label=pool-target\n"
                                           "  pass[1] target=0 load=Keep viewport=- packets=0 label=-\n");
}

} // namespace
