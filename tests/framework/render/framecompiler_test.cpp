/*
 * Checks how a recorded list of draw objects becomes a program of passes, packets, shared vertex
 * data, errors and a signature. A test appends objects through the fixture's helpers, wraps the
 * list in a source for a direct pool or for one with its own target, compiles it and inspects the
 * result. The compiled program lives in the fixture and is overwritten by the next compile, so a
 * value compared across compiles has to be copied out first. The recording stays in place between
 * compiles until it is cleared, which lets a test extend or edit it step by step. The scissor
 * arithmetic is tested without the fixture, from a plain table of rectangles.
 */
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/frame/framecompiler.h"
#include "framework/render/frame/scissor.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Recordings built object by object and compiled without a graphics context.
namespace {

// The expected handles derive from this number: the pool's own target is this plus one, and its
// transient targets lie in the block below.
constexpr uint8_t kCreatures = static_cast<uint8_t>(DrawPoolType::CREATURE_INFORMATION);
// Transient handles start at 64 in blocks of sixteen per pool number: pool 2 would hold 96 to 111
// and pool 3 would go on at 112. A bind at nesting depth n, counted from zero, is expected at this
// value plus n.
constexpr uint32_t kFirstCreatureTransient = 64 + 16 * kCreatures;
const Size kScreen(800, 600);

class FrameCompilerTest : public testing::Test
{
public:
    // The returned reference points into m_objects, so it must be used before the next object is
    // recorded: growing the vector may move its elements.
    DrawObject& rect(const Rect& dest, const Color& color = Color::white)
    {
        DrawObject& object = m_objects.emplace_back();
        object.coords = m_pool.getCoordsBuffer();
        object.coords->addRect(dest);
        object.state.color = color;
        return object;
    }
    DrawObject& texturedRect(const Rect& dest, const Rect& src, uint32_t uniqueId)
    {
        DrawObject& object = rect(dest);
        // rect() has already added untextured vertices; without this clear the object would hold
        // twelve vertices instead of six.
        object.coords->clear();
        object.coords->addRect(dest, src);
        object.state.textureUniqueId = uniqueId;
        return object;
    }
    // Opens a temporary framebuffer: objects recorded from here until the matching release() are
    // expected in a transient pass of this size.
    void bind(const Size& size)
    {
        DrawObject& object = m_objects.emplace_back();
        object.frameBufferOp = FrameBufferOp::Bind;
        object.frameBufferSize = size;
    }
    // Closes the innermost open bind and places its contents at dest. The object is returned so
    // that a test can still set its opacity.
    DrawObject& release(const Rect& dest, uint8_t flip = 0)
    {
        DrawObject& object = m_objects.emplace_back();
        object.frameBufferOp = FrameBufferOp::Release;
        object.destRect = dest;
        object.flipDirection = flip;
        return object;
    }
    // The callback does nothing; the kind is what the compiler has to judge by, as it cannot see
    // what a callback would draw.
    void action(DrawObjectKind kind)
    {
        DrawObject& object = m_objects.emplace_back();
        object.action = [] {};
        object.kind = kind;
    }

    // Holds a pointer to m_objects rather than a copy, so a source sees what is recorded up to the
    // moment it is compiled.
    CompileSource direct() const
    {
        CompileSource source;
        source.poolType = kCreatures;
        source.objects = &m_objects;
        source.screenSize = kScreen;
        return source;
    }
    // The same recording aimed at the pool's own target. The unusual clear colour has four
    // different channels, so a swapped or defaulted one would show.
    CompileSource pooled(const Size& size, float scale = 1.0f) const
    {
        CompileSource source = direct();
        source.target = CompileTarget{size, scale, true, false};
        source.clearColor = Color(1, 2, 3, 4);
        return source;
    }
    // Returns the fixture's own program, so references into it stay valid after the call but show
    // new contents after the next compile.
    const PoolProgram& compile(const CompileSource& source)
    {
        compileProgram(source, m_program);
        return m_program;
    }

    // Supplies the coordinate buffers of the recorded objects. Declared before them, it is also
    // destroyed after them.
    DrawPool m_pool{DrawPoolType::CREATURE_INFORMATION};
    std::vector<DrawObject> m_objects;
    // Reused by successive compiles in a test, so anything a compile fails to reset would show up
    // in the next result.
    PoolProgram m_program;
};

// The part of a pass that the structural tests compare, so that a whole program can be checked
// against a short literal.
struct PassShape
{
    uint32_t target;
    LoadOp loadOp;
    size_t packets;
    std::string label;

    bool operator==(const PassShape&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison with it
// instead of raw bytes.
void PrintTo(const PassShape& pass, std::ostream* out)
{
    *out << "{" << pass.target << ", " << static_cast<int>(pass.loadOp) << ", " << pass.packets << ", " << pass.label
         << "}";
}

std::vector<PassShape> shapeOf(const PoolProgram& program)
{
    std::vector<PassShape> shape;
    for (const RenderPass& pass : program.passes)
        shape.push_back({pass.target, pass.loadOp, pass.packets.size(), pass.label});
    return shape;
}

// Even with nothing recorded there is one pass: a direct pool keeps what the screen shows, while a
// pool target must still be cleared, or it would go on showing its former contents.
TEST_F(FrameCompilerTest, EmptyRecordingsGiveOnePassOfTheirKind)
{
    EXPECT_EQ(shapeOf(compile(direct())), (std::vector<PassShape>{{0, LoadOp::Keep, 0, "pool-direct"}}));
    EXPECT_EQ(m_program.passes[0].viewport, Rect(0, 0, 800, 600));
    EXPECT_FALSE(m_program.poolTarget);

    EXPECT_EQ(shapeOf(compile(pooled(Size(64, 32)))),
              (std::vector<PassShape>{{kCreatures + 1u, LoadOp::Clear, 0, "pool-target"}}));
    EXPECT_EQ(m_program.passes[0].clearColor, Color(1, 2, 3, 4));
    EXPECT_TRUE(m_program.isComplete());
}

// The bind cuts the pool's pass in two. The second half has to keep its target's contents, or the
// rectangle drawn before the bind would be wiped; it starts with the composite, followed by the
// last rectangle, hence two packets.
TEST_F(FrameCompilerTest, ABindAndItsReleaseDrawTheTransientTargetIntoAKeptContinuation)
{
    rect(Rect(0, 0, 10, 10));
    bind(Size(20, 10));
    rect(Rect(1, 1, 4, 4));
    release(Rect(100, 50, 20, 10)).opacity = 0.5f;
    rect(Rect(5, 5, 2, 2));

    const PoolProgram& program = compile(direct());
    EXPECT_EQ(shapeOf(program), (std::vector<PassShape>{{0, LoadOp::Keep, 1, "pool-direct"},
                                                        {kFirstCreatureTransient, LoadOp::Clear, 1, "transient"},
                                                        {0, LoadOp::Keep, 2, "pool-direct"}}));
    const RenderPacket& composite = program.passes[2].packets[0];
    EXPECT_TRUE(composite.textured);
    EXPECT_EQ(composite.texture, kFirstCreatureTransient);
    EXPECT_FLOAT_EQ(composite.opacity, 0.5f);
    EXPECT_EQ(program.passes[1].viewport, Rect(0, 0, 20, 10));
    EXPECT_TRUE(program.passes[1].packets[0].alphaWrite);
    EXPECT_FALSE(composite.alphaWrite);
    // Every pass indexes the program's one buffer, whose arrays stay the same length.
    for (const RenderPass& pass : program.passes)
        EXPECT_EQ(pass.coords, &program.coords);
    // Four rectangles of six vertices: the one before the bind, the one inside it, the composite
    // made by the release and the one after it.
    EXPECT_EQ(program.coords.getVertexCount(), 24u);
    EXPECT_EQ(program.coords.getTextureCoordArray().size(), program.coords.getVertexArray().size());
}

// The twelve floats are six vertices as two triangles: top left, top right, bottom left, then
// bottom left, top right, bottom right. Flip 1 mirrors x, so the first corner samples 8,0 instead
// of 0,0; flip 2 mirrors y, so it samples 0,4.
TEST_F(FrameCompilerTest, ReleasedTargetsAreSampledAsFlipped)
{
    struct Case
    {
        Size size;
        uint8_t flip;
        std::vector<float> texels;
    };
    // A target of no width or height still has texels of the same layout.
    const std::vector<Case> cases = {
        {Size(8, 4), 0, {0, 0, 8, 0, 0, 4, 0, 4, 8, 0, 8, 4}}, {Size(8, 4), 1, {8, 0, 0, 0, 8, 4, 8, 4, 0, 0, 0, 4}},
        {Size(8, 4), 2, {0, 4, 8, 4, 0, 0, 0, 0, 8, 4, 8, 0}}, {Size(0, 4), 0, {0, 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, 4}},
        {Size(8, 0), 0, {0, 0, 8, 0, 0, 0, 0, 0, 8, 0, 8, 0}},
    };
    for (const Case& c : cases) {
        m_objects.clear();
        bind(c.size);
        release(Rect(10, 10, 8, 4), c.flip);
        const PoolProgram& program = compile(direct());
        // The arrays are checked for equal length before twelve floats are read through a raw
        // pointer, as a missing set of texels would put that read out of bounds.
        ASSERT_EQ(program.coords.getTextureCoordArray().size(), program.coords.getVertexArray().size());
        const float* texels = program.coords.getTextureCoordArray().data();
        EXPECT_EQ(std::vector<float>(texels, texels + 12), c.texels)
            << "flip " << int(c.flip) << " of " << c.size.width() << "x" << c.size.height();
        const float* positions = program.coords.getVertexArray().data();
        // Flipping changes the texels alone: the top edge still runs from 10,10 to 18,10, the
        // right end being x plus width.
        EXPECT_EQ(std::vector<float>(positions, positions + 4), (std::vector<float>{10, 10, 18, 10}));
    }
}

// Depths 0 to 15 use up the pool's block of handles. One more would run into the first handle of
// the next pool's block, so it has to be an error.
TEST_F(FrameCompilerTest, SixteenNestedBindsFitTheHandlesAndTheSeventeenthIsAnError)
{
    for (int depth = 0; depth < 16; ++depth)
        bind(Size(4, 4));
    for (int depth = 0; depth < 16; ++depth)
        release(Rect(0, 0, 4, 4));
    const PoolProgram& program = compile(direct());
    EXPECT_TRUE(program.isComplete());
    uint32_t highest = 0;
    for (const RenderPass& pass : program.passes)
        if (pass.label == "transient") highest = std::max(highest, pass.target);
    EXPECT_EQ(highest, kFirstCreatureTransient + 15);

    m_objects.clear();
    // Nothing is released here, so the imbalance is reported as well, after the nesting error: the
    // order of the errors is part of the expectation.
    for (int depth = 0; depth < 17; ++depth)
        bind(Size(4, 4));
    EXPECT_EQ(compile(direct()).errors,
              (std::vector<std::string>{"temporary framebuffer nesting deeper than the handle space allows",
                                        "unbalanced framebuffer bind/release"}));
}

// Each fault is recorded between two good rectangles, and both must still come out as packets
// whatever the fault was.
TEST_F(FrameCompilerTest, FaultsAreListedAndTheRestStillCompiles)
{
    struct Case
    {
        std::string name;
        std::function<void(FrameCompilerTest&)> record;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"release without bind",
         [](FrameCompilerTest& t) { t.release(Rect(0, 0, 4, 4)); },
         {"releaseFrameBuffer without a matching bind"}},
        {"plain action", [](FrameCompilerTest& t) { t.action(DrawObjectKind::Plain); }, {"untagged action callback"}},
        {"bind left open", [](FrameCompilerTest& t) { t.bind(Size(4, 4)); }, {"unbalanced framebuffer bind/release"}},
        {"placement and map events",
         [](FrameCompilerTest& t) {
             // These kinds carry a callback too but are known to the compiler, so they neither
             // count as untagged nor add packets.
             t.action(DrawObjectKind::FrameBufferPlacement);
             t.action(DrawObjectKind::MapViewEvent);
         },
         {}},
    };
    for (const Case& c : cases) {
        m_objects.clear();
        rect(Rect(0, 0, 2, 2));
        c.record(*this);
        rect(Rect(4, 4, 2, 2));
        const PoolProgram& program = compile(direct());
        EXPECT_EQ(program.errors, c.errors) << c.name;
        EXPECT_EQ(program.isComplete(), c.errors.empty()) << c.name;
        // Counted over the whole program, because a bind left open moves the second rectangle into
        // another pass.
        size_t packets = 0;
        for (const RenderPass& pass : program.passes)
            packets += pass.packets.size();
        EXPECT_EQ(packets, 2u) << c.name;
    }
}

// Five objects give four packets: textured, coordinates without an id, an id without coordinates,
// and segments. The object whose buffer was cleared has nothing to draw and leaves no packet.
TEST_F(FrameCompilerTest, PacketsTakeTheirTextureOnlyWithCoordinatesAndAnId)
{
    texturedRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 70000);
    texturedRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 0);
    rect(Rect(0, 0, 4, 4)).state.textureUniqueId = 70001;
    rect(Rect(0, 0, 4, 4)).coords->clear();
    DrawObject& segments = rect(Rect(8, 8, 2, 2));
    // A segments object may have a callback and still draws from its recorded coordinates.
    segments.action = [] {};
    segments.kind = DrawObjectKind::Segments;

    const auto& packets = compile(direct()).passes.at(0).packets;
    ASSERT_EQ(packets.size(), 4u);
    EXPECT_TRUE(packets[0].textured);
    EXPECT_EQ(packets[0].texture, 70000u);
    for (size_t index = 1; index < 4; ++index) {
        EXPECT_FALSE(packets[index].textured) << index;
        EXPECT_EQ(packets[index].texture, 0u) << index;
    }
    // Three rectangles of six vertices come before it; the emptied object takes up no space in the
    // buffer.
    EXPECT_EQ(packets[3].firstVertex, 18u);
}

// The program keeps the textures it draws from alive until it is drawn, each of a handful once: a copy for every
// packet would cost an atomic count step in the compile and a visit when the frame's textures are prepared.
TEST_F(FrameCompilerTest, TheProgramKeepsEachTextureItDrawsFromOnce)
{
    struct Case
    {
        const char* name;
        size_t textures;
        size_t packets;
    };
    for (const Case& c :
         std::vector<Case>{{"one texture", 1, 50}, {"seven in turn", 7, 700}, {"eight in turn", 8, 64}}) {
        SCOPED_TRACE(c.name);
        m_objects.clear();
        std::vector<TexturePtr> textures;
        for (size_t index = 0; index < c.textures; ++index)
            textures.push_back(std::make_shared<Texture>());
        for (size_t index = 0; index < c.packets; ++index) {
            // The id is the same for all the packets, so textures can be told apart here by their
            // pointers alone.
            DrawObject& object = texturedRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 70000);
            object.state.texture = textures[index % c.textures];
        }
        const PoolProgram& program = compile(direct());
        ASSERT_EQ(program.passes.at(0).packets.size(), c.packets);
        EXPECT_EQ(program.keptTextures, textures) << "each kept once, in the order first drawn";
        // With seven textures and 700 packets that is 1 + 100 + 1 = 102 owners; a copy per packet
        // would give about twice as many.
        for (const TexturePtr& texture : textures)
            EXPECT_EQ(texture.use_count(), static_cast<long>(1 + c.packets / c.textures + 1))
                << "ours, the objects', the program's";
    }
    // Beyond the look back, a texture is kept again; never lost.
    m_objects.clear();
    std::vector<TexturePtr> many;
    for (size_t index = 0; index < 9; ++index)
        many.push_back(std::make_shared<Texture>());
    // Nine textures in turn, twice round, is one more than the longest cycle above. Duplicates are
    // allowed here, so the test asks just that none is missing.
    for (size_t index = 0; index < 18; ++index)
        texturedRect(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 70000).state.texture = many[index % 9];
    const PoolProgram& program = compile(direct());
    for (const TexturePtr& texture : many)
        EXPECT_NE(std::find(program.keptTextures.begin(), program.keptTextures.end(), texture),
                  program.keptTextures.end());
}

// The marks apply in recording order and across pass boundaries: the area begun in the pool's pass
// still holds inside the bind and ends there. Read pass by pass, that gives on, off, then off, on
// in the transient pass, then on for the composite.
TEST_F(FrameCompilerTest, MapAreaMarksTurnBlendingOffForEveryLaterPacket)
{
    rect(Rect(0, 0, 2, 2));
    action(DrawObjectKind::MapAreaBegin);
    rect(Rect(0, 0, 2, 2));
    bind(Size(4, 4));
    rect(Rect(0, 0, 2, 2));
    action(DrawObjectKind::MapAreaEnd);
    rect(Rect(0, 0, 2, 2));
    release(Rect(0, 0, 4, 4));

    std::vector<bool> blending;
    for (const RenderPass& pass : compile(direct()).passes)
        for (const RenderPacket& packet : pass.packets)
            blending.push_back(packet.blendEnabled);
    EXPECT_EQ(blending, (std::vector<bool>{true, false, false, true, true}));
}

// An empty clip means no scissor at all, while a clip wholly outside the target gives an empty
// scissor that is still enabled. Confusing the two would draw unclipped what should not show. At
// scale 1.5 the size 11x5 becomes 16.5x7.5 and is rounded down to 16x7.
TEST(ScissorTest, ClipsAgainstTheTargetAndScales)
{
    struct Case
    {
        Rect clip;
        Rect target;
        float scale;
        Rect scissor;
        bool enabled;
    };
    const Rect screen(0, 0, 800, 600);
    const std::vector<Case> cases = {
        {Rect(), screen, 1.0f, Rect(), false},
        {Rect(10, 20, 100, 50), screen, 1.0f, Rect(10, 20, 100, 50), true},
        {Rect(-10, -10, 30, 30), screen, 1.0f, Rect(0, 0, 20, 20), true},
        {Rect(790, 590, 30, 30), screen, 1.0f, Rect(790, 590, 10, 10), true},
        {Rect(10, 10, 11, 5), screen, 1.5f, Rect(15, 15, 16, 7), true},
        {Rect(900, 10, 10, 10), screen, 1.0f, Rect(0, 0, 0, 0), true},
    };
    for (const Case& c : cases) {
        const Scissor scissor = clipToScissor(c.clip, c.target, c.scale);
        EXPECT_EQ(scissor.rect, c.scissor) << c.clip.x1 << "," << c.clip.y1;
        EXPECT_EQ(scissor.enabled, c.enabled) << c.clip.x1 << "," << c.clip.y1;
    }
}

// The first clip starts at x 900 on a screen 800 wide. Its packet must vanish together with its
// vertices, which is why six remain and not twelve.
TEST_F(FrameCompilerTest, APacketClippedOutsideItsTargetIsDroppedNotDrawnUnclipped)
{
    rect(Rect(0, 0, 4, 4)).state.clipRect = Rect(900, 0, 10, 10);
    rect(Rect(0, 0, 4, 4)).state.clipRect = Rect(0, 0, 2, 2);
    const auto& packets = compile(direct()).passes.at(0).packets;
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].scissor, Rect(0, 0, 2, 2));
    EXPECT_TRUE(packets[0].scissorEnabled);
    EXPECT_EQ(m_program.coords.getVertexCount(), 6u);
}

// How the finished target is later placed on the screen travels in the program beside the passes:
// the source covers the whole 64x32 target, the destination is ten times that size, and
// disableBlend turns the composite's blending off.
TEST_F(FrameCompilerTest, APoolTargetPlacesItsCompositeFromThePublishedParameters)
{
    CompileSource source = pooled(Size(64, 32));
    source.target->disableBlend = true;
    source.shaderParams.materialId = 20;
    source.shaderParams.compositeOpacity = 0.25f;
    source.shaderParams.params[1] = 2.0f;
    source.destRect = Rect(5, 5, 640, 320);

    const PoolProgram& program = compile(source);
    EXPECT_TRUE(program.poolTarget);
    EXPECT_EQ(program.targetHandle, kCreatures + 1u);
    EXPECT_EQ(program.destRect, Rect(5, 5, 640, 320));
    EXPECT_EQ(program.srcRect, Rect(0, 0, 64, 32));
    EXPECT_FALSE(program.compositeBlend);
    EXPECT_FALSE(program.compositeAlphaWrite);
    EXPECT_EQ(program.materialId, 20);
    EXPECT_FLOAT_EQ(program.compositeOpacity, 0.25f);
    EXPECT_FLOAT_EQ(program.params[1], 2.0f);

    // A recompile as a direct pool leaves nothing of the composite behind.
    compile(direct());
    EXPECT_FALSE(m_program.poolTarget);
    EXPECT_EQ(m_program.materialId, 0);
    EXPECT_EQ(m_program.destRect, Rect());
}

// Pinned for fixed recordings: a change here changes which pool framebuffers are redrawn.
TEST_F(FrameCompilerTest, SignaturesOfFixedRecordings)
{
    // The empty pass alone: its target 0 and Keep folded into a zero seed.
    EXPECT_EQ(compile(direct()).signature, 4968805912462568870ULL);
    // The recording grows from here on, so the later values cover the earlier objects too.
    rect(Rect(0, 0, 10, 10), Color(255, 0, 0, 255));
    texturedRect(Rect(10, 10, 16, 16), Rect(0, 0, 16, 16), 70000).state.clipRect = Rect(0, 0, 20, 20);
    EXPECT_EQ(compile(direct()).signature, 12380306588055882272ULL);
    // Adds a transient pass and a vertically flipped composite, and compiles into a pool target at
    // scale 2 instead of directly.
    bind(Size(8, 8));
    rect(Rect(1, 1, 2, 2));
    release(Rect(30, 30, 8, 8), 2);
    EXPECT_EQ(compile(pooled(Size(64, 64), 2.0f)).signature, 11977608122469006917ULL);
}

// A signature that misses a change leaves a stale picture in a pool framebuffer, and one that
// changes without cause redraws it for nothing, so both directions are tested. Signatures are
// copied out, since the next compile overwrites them.
TEST_F(FrameCompilerTest, TheSignatureFollowsWhatIsDrawnAndNothingElse)
{
    texturedRect(Rect(0, 0, 8, 16), Rect(0, 0, 8, 16), 70000);
    const uint64_t first = compile(direct()).signature;
    EXPECT_EQ(compile(direct()).signature, first);

    // A fixed-width glyph that becomes another: same positions, another source region.
    m_objects.back().coords->clear();
    m_objects.back().coords->addRect(Rect(0, 0, 8, 16), Rect(8, 0, 8, 16));
    const uint64_t otherGlyph = compile(direct()).signature;
    EXPECT_NE(otherGlyph, first);

    m_objects.back().state.color = Color(0, 255, 0, 255);
    EXPECT_NE(compile(direct()).signature, otherGlyph);

    // Viewports are not content: another screen size draws the same.
    m_objects.back().state.color = Color::white;
    CompileSource bigger = direct();
    bigger.screenSize = Size(1024, 768);
    EXPECT_EQ(compile(bigger).signature, otherGlyph);
}

// Vertex colours reach the program beside their positions, only the packets of coloured objects read them,
// and a colour that changes changes the signature, so that a pool framebuffer showing it is drawn again.
TEST_F(FrameCompilerTest, VertexColorsTravelWithTheirPacketsAndIntoTheSignature)
{
    rect(Rect(0, 0, 10, 10), Color(0, 255, 0, 255));
    // Six vertices are the whole rectangle, so a single colour spans both triangles.
    rect(Rect(20, 0, 10, 10)).coords->colorLastVertices(Color(255, 0, 0, 255), 6);
    rect(Rect(40, 0, 10, 10));
    // Taken once recording is done, and bound to the buffer rather than to the object, so that its
    // colours can be edited between compiles.
    CoordsBuffer& colored = *m_objects[1].coords;

    const PoolProgram& program = compile(direct());
    ASSERT_EQ(program.passes.size(), 1u);
    const std::vector<RenderPacket>& packets = program.passes[0].packets;
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_FALSE(packets[0].vertexColored);
    EXPECT_TRUE(packets[1].vertexColored);
    EXPECT_FALSE(packets[2].vertexColored);
    // Colours are four floats per vertex, so the packet's first one lies at firstVertex * 4, here
    // float 24. The offset 20 below reaches the sixth and last vertex of the packet.
    const float* red = program.coords.getColorArray().data() + packets[1].firstVertex * 4;
    EXPECT_EQ(std::vector<float>(red, red + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(red + 20, red + 24), (std::vector<float>{1, 0, 0, 1}));
    const uint64_t first = program.signature;

    colored.colorLastVertices(Color(0, 0, 255, 255), 6);
    EXPECT_NE(compile(direct()).signature, first);
    // Putting the old colour back must bring the old signature back: it depends on the present
    // contents, not on how often they were edited.
    colored.colorLastVertices(Color(255, 0, 0, 255), 6);
    EXPECT_EQ(compile(direct()).signature, first);
}

} // namespace
