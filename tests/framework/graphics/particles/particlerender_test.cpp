/*
 * Checks what an effect records into the foreground draw pool and, in the last test, the picture
 * that comes out. The geometry tests advance the simulation, call record() and compare vertices,
 * colours and state with values worked out by hand; the scene test draws the pool into its frame
 * buffer and compares a screenshot with a stored reference. The fixture has to bring up the
 * graphics before the draw pool and take them down in reverse. Particles need at least one
 * simulation step before they can be drawn.
 */
#include "../gltesting.h"
#include "../texturetesting.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "particletesting.h"
#include "support/framebufferscreenshot.h"
#include "support/glfixture.h"
#include "support/referenceimage.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Particles recorded into the interface pool on the test window's graphics, taken as the main thread takes
// a published frame.
class ParticleRenderTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        startTestGraphics();
        g_drawPool.init();
    }
    // Effects and pools go first because they may still refer to textures, then the texture cache,
    // and the graphics last: GL objects have to be deleted while their context exists.
    void TearDown() override
    {
        g_particles.terminate();
        g_drawPool.terminate();
        g_textures.clearCache();
        stopTestGraphics();
        ParticleTest::TearDown();
    }

    // One recording of the interface pool with the effect and then what `after` draws; its geometry objects.
    static std::vector<const DrawObject*> record(const ParticleEffect& effect, const std::function<void()>& after = {})
    {
        // The lambda runs while the foreground pool is the one being recorded, so the effect's
        // quads and whatever `after` draws land in it in that order.
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            effect.render();
            if (after) after();
        });
        DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
        // Takes the recorded frame over; the drawing objects read below are those of that frame.
        pool.takeNewFrame();
        // Objects that carry an action are left out, since they hold no geometry to compare. The
        // pointers are borrowed from the pool and must be used before it records again.
        std::vector<const DrawObject*> objects;
        for (const DrawObject& object : pool.getDrawingObjects())
            if (!object.action) objects.push_back(&object);
        return objects;
    }

    static std::vector<float> verticesOf(const DrawObject& object)
    {
        const VertexArray& vertices = object.coords->getVertexArray();
        return {vertices.data(), vertices.data() + vertices.size()};
    }
    static std::vector<float> quadsOf(const std::vector<Rect>& rects)
    {
        // Builds the expected numbers with the same buffer class that the drawing uses, so a
        // comparison tests the rectangles and their order and does not depend on how a rectangle
        // is split into triangles.
        CoordsBuffer coords;
        for (const Rect& rect : rects)
            coords.addRect(rect);
        return {coords.getVertexArray().data(), coords.getVertexArray().data() + coords.getVertexArray().size()};
    }
};

// Still particles of size 4 at three emitters; each emitter's particle type gives its colour.
const std::string kDots = "Particle\n  name: red\n  velocity: 0\n  acceleration: 0\n  position-radius: 0\n"
                          "  size: 4 4\n  duration: 10\n  colors: #ff0000ff\n"
                          "Particle\n  name: blue\n  velocity: 0\n  acceleration: 0\n  position-radius: 0\n"
                          "  size: 4 4\n  duration: 10\n  colors: #0000ffff\n"
                          "Effect\n  name: e\n  System\n"
                          "    Emitter\n      position: 10 10\n      particle-type: red\n      burst-count: 1\n"
                          "    Emitter\n      position: 30 10\n      particle-type: red\n      burst-count: 1\n"
                          "    Emitter\n      position: 50 20\n      particle-type: blue\n      burst-count: 1\n";

TEST_F(ParticleRenderTest, TheRecordedPoolHoldsAQuadPerParticleInCreationOrder)
{
    const ParticleEffectPtr effect = startEffect(kDots);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(record(*effect).empty()) << "particles not yet updated have no rectangle to draw";

    advance(kStepMicros);
    const std::vector<const DrawObject*> objects = record(*effect);
    ASSERT_EQ(objects.size(), 1u) << "the quads of one state share one object, whatever their colours";
    // A particle is centred on its position: size 4 at (10, 10) starts at 10 - 2 = 8 on both axes,
    // and the one at (50, 20) starts at (48, 18).
    EXPECT_EQ(verticesOf(*objects[0]), quadsOf({Rect(8, 8, 4, 4), Rect(28, 8, 4, 4), Rect(48, 18, 4, 4)}));
    // The colours travel with the vertices. The state stays white so that particles of different
    // colours can share one object.
    EXPECT_EQ(objects[0]->state.color, Color::white);
    EXPECT_FALSE(objects[0]->state.texture);
    const VertexArray& colors = objects[0]->coords->getColorArray();
    // Three quads of six vertices make 18, with four channels for each vertex.
    ASSERT_EQ(colors.size(), 18u * 4);
    const auto colorOfVertex = [&](size_t vertex) {
        const float* channels = colors.data() + vertex * 4;
        return Color::fromChannels(channels[0], channels[1], channels[2], channels[3]);
    };
    // Vertices 0 to 11 belong to the two red quads, 12 to 17 to the blue one.
    for (size_t vertex = 0; vertex < 18; ++vertex)
        EXPECT_EQ(colorOfVertex(vertex), vertex < 12 ? Color(255, 0, 0, 255) : Color(0, 0, 255, 255)) << vertex;
}

TEST_F(ParticleRenderTest, TexturedParticlesDrawTheWholeTextureInTheirModeForTheirOwnDrawOnly)
{
    // The texture is 8x4 while the particle is 6x6, so destination and source rectangles cannot be
    // mistaken for each other.
    work("glow.png", pngOf(Size(8, 4), rgba(255, 255, 255, 255)));
    const ParticleEffectPtr effect =
        startEffect(effectDocument("velocity: 0\nacceleration: 0\nposition-radius: 0\nsize: 6 6\ntexture: /glow.png\n"
                                   "composition-mode: addition",
                                   "position: 20 20\nburst-count: 1"));
    ASSERT_TRUE(effect);
    advance(kStepMicros);

    // The plain rectangle after the effect shows whether the additive mode leaks into later
    // drawing. The differing state also forces a second object.
    const std::vector<const DrawObject*> objects =
        record(*effect, [] { g_drawPool.addFilledRect(Rect(0, 0, 2, 2), Color(0, 255, 0, 255)); });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->state.compositionMode, 2u);
    // Size 6 centred on (20, 20) starts at 20 - 3 = 17.
    EXPECT_EQ(verticesOf(*objects[0]), quadsOf({Rect(17, 17, 6, 6)}));
    const VertexArray& source = objects[0]->coords->getTextureCoordArray();
    EXPECT_EQ(std::vector<float>(source.data(), source.data() + source.size()), quadsOf({Rect(0, 0, 8, 4)}))
        << "the whole texture, in texels";
    EXPECT_EQ(objects[1]->state.compositionMode, 0u) << "the next draw has the mode it had before";
}

// Three particles as a person sees them: an opaque red square, a half-transparent blue one born later and
// drawn over it, and a textured green one in the painter's additive mode, which over black keeps
// green x (1 - green).
TEST_F(ParticleRenderTest, TheSceneMatchesItsReference)
{
    ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
    work("glow.png", pngOf(Size(4, 4), rgba(255, 255, 255, 255)));
    const std::string still = "  velocity: 0\n  acceleration: 0\n  position-radius: 0\n  size: 10 10\n  duration: 10\n";
    // Red covers x 7 to 17 and y 7 to 17, the veil x 13 to 23 and y 11 to 21, so they overlap in a
    // patch of 4x6 pixels where the blending shows. The glow stands apart at x 32 to 40. Its
    // "size: 8 8" follows the 10x10 from `still` and wins because it is read later. Its green of
    // 192 comes out near 192 x 63 / 255, about 47.
    const ParticleEffectPtr effect =
        startEffect("Particle\n  name: red\n" + still + "  colors: #ff0000ff\n" + "Particle\n  name: veil\n" + still +
                    "  colors: #0000ff80\n" + "Particle\n  name: glow\n" + still +
                    "  size: 8 8\n  colors: #00c000ff\n  texture: /glow.png\n  composition-mode: addition\n" +
                    "Effect\n  name: e\n  System\n" +
                    "    Emitter\n      position: 12 12\n      particle-type: red\n      burst-count: 1\n" +
                    "    Emitter\n      position: 18 16\n      particle-type: veil\n      burst-count: 1\n" +
                    "    Emitter\n      position: 36 16\n      particle-type: glow\n      burst-count: 1\n");
    ASSERT_TRUE(effect);
    advance(kStepMicros);

    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    // 48x32 holds the three squares with a margin.
    foreground.resize(Size(48, 32));
    // The last argument clears the target to opaque black; the additive green and the
    // half-transparent blue both depend on what lies beneath them.
    g_drawPool.preDraw(
        DrawPoolType::FOREGROUND, [&] { effect->render(); }, {}, Rect(), Rect(), Color(0, 0, 0, 255));
    g_drawPool.draw();
    const ImagePtr picture = screenshotOf(*foreground.getFrameBuffer(), "particles.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(compareWithReference(*picture, "framework/graphics/particles", "particle_scene", 2), "");
}

} // namespace
