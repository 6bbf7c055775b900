/*
 * Tests the painter against a real OpenGL context in three ways: by reading back OpenGL's own
 * state, by recording the calls a step makes, and by reading pixels after a draw. Setters apply
 * their state only when it changes, and a draw sends just the uniforms its program has not
 * received yet, so many tests first bring the painter to a known state and then count what the
 * next step adds. The last test runs without a context.
 */
#include "framework/core/clock.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"
#include "glcallrecorder.h"
#include "gltesting.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using PainterTest = GLTest;

// Builds a batch of one rectangle. Without a source it carries no texture coordinates and is drawn
// in plain colour; with one it needs a texture to be drawn at all.
CoordsBuffer rectCoords(const Rect& destination, const Rect& source = Rect())
{
    CoordsBuffer coords;
    coords.addRect(destination, source);
    return coords;
}

TEST_F(PainterTest, ProjectionAndViewportFollowTheResolution)
{
    EXPECT_EQ(g_painter->getResolution(), g_window.getSize()) << "the painter starts with the window's size";
    g_painter->setResolution(Size(800, 600));
    const Matrix3::Values columns = g_painter->getProjectionMatrix().values();
    // Pixels map to OpenGL's -1 to 1 with y turned over: 2 / 800 = 0.0025 per pixel across and -2
    // / 600 down. The offsets -1 and 1 put pixel (0, 0) at the top left, and (800, 600) lands on
    // (1, -1).
    const Matrix3::Values expected{0.0025f, 0, 0, 0, -2.0f / 600.0f, 0, -1, 1, 1};
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_FLOAT_EQ(columns[i], expected[i]) << i;
    EXPECT_EQ(intsOf(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 800, 600}));

    g_painter->setResolution(Size(400, 300));
    EXPECT_EQ(intsOf(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 400, 300}));
    EXPECT_EQ(g_painter->getProjectionMatrix(), Painter::getProjectionMatrix(Size(400, 300)));
}

TEST_F(PainterTest, SameSizeWithAnotherProjectionTakesTheProjection)
{
    // A frame buffer scaled by 2 whose texture has the window's size draws with the half-size projection.
    const Size window = g_window.getSize();
    const Matrix3 halfSize = Painter::getProjectionMatrix(window / 2.0f);
    g_painter->setResolution(window, halfSize);
    EXPECT_EQ(g_painter->getProjectionMatrix(), halfSize);

    // The size is the one already set, so a shortcut that compared sizes alone would leave the
    // half-size projection in force.
    g_painter->setResolution(window);
    EXPECT_EQ(g_painter->getProjectionMatrix(), Painter::getProjectionMatrix(window));
}

TEST_F(PainterTest, ClipRectBecomesTheScissorBoxWithTheYAxisTurned)
{
    g_painter->setResolution(Size(800, 600));
    g_painter->setClipRect(Rect(10, 20, 100, 50)); // {10, 20, 109, 69}
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    // OpenGL counts the scissor box from the bottom edge, so its y is 600 - 20 - 50 = 530.
    EXPECT_EQ(intsOf(GL_SCISSOR_BOX), (std::array<GLint, 4>{10, 530, 100, 50}));

    g_painter->resetClipRect();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(intsOf(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, 800, 600}));
}

TEST_F(PainterTest, ClearRectClearsOnlyItsRectangleAndKeepsTheClipping)
{
    // With alpha writing on, the clears also store their alpha, which the pixel checks below
    // expect to be 255.
    g_painter->setAlphaWriting(true);
    g_painter->clear(Color::black);
    const Rect clip(0, 0, 400, 300);
    g_painter->setClipRect(clip);
    // The rectangle lies wholly outside the clip rect. It covers x from 500 to 519, so the pixel
    // at 510 turns red and the one at 530 stays black.
    g_painter->clearRect(Color::red, Rect(500, 100, 20, 20));

    EXPECT_EQ(g_painter->getClipRect(), clip);
    EXPECT_EQ(intsOf(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, g_window.getHeight() - 300, 400, 300}));
    EXPECT_EQ(rgbaText(pixelAt(510, 110)), rgbaText(rgba(255, 0, 0, 255))) << "outside the clipping in force";
    EXPECT_EQ(rgbaText(pixelAt(530, 110)), rgbaText(rgba(0, 0, 0, 255)));
}

// One setter with fixed arguments, so that the same call can be made twice.
struct SetterCase
{
    const char* name;
    std::function<void()> set;
};

TEST_F(PainterTest, ARepeatedSetterMakesNoOpenGLCall)
{
    GLuint texture = makeRawTexture(Size(1, 1), {rgba(1, 2, 3, 4)});
    // Each value must differ from the state in force when its turn comes, or the first call would
    // have nothing to apply. The painter is not reset between cases.
    const std::vector<SetterCase> cases = {
        {"composition mode", [] { g_painter->setCompositionMode(CompositionMode::Multiply); }},
        {"blend equation", [] { g_painter->setBlendEquation(GL_MAX); }},
        {"clip rect", [] { g_painter->setClipRect(Rect(1, 2, 3, 4)); }},
        {"alpha writing", [] { g_painter->setAlphaWriting(true); }},
        {"texture", [texture] { g_painter->setTexture(texture, g_textures.getMatrixId(Size(1, 1), false)); }},
        {"resolution", [] { g_painter->setResolution(Size(320, 200)); }},
    };
    for (const SetterCase& setter : cases) {
        GLCallRecorder recorder;
        setter.set();
        EXPECT_GT(recorder.calls().size(), 0u) << setter.name << ": the first call applies the state";
        // Only the calls of the second, identical set are left to look at.
        recorder.clear();
        setter.set();
        EXPECT_EQ(recorder.text(), "") << setter.name;
    }
    glDeleteTextures(1, &texture);
}

TEST_F(PainterTest, ResetStateTwiceMakesNoCallTheSecondTime)
{
    g_painter->setCompositionMode(CompositionMode::Replace);
    g_painter->setBlendEquation(GL_MIN);
    g_painter->setClipRect(Rect(0, 0, 5, 5));
    g_painter->setAlphaWriting(true);
    g_painter->setColor(Color::red);

    // Every state changed above except the colour answers to one of the calls counted here.
    // Recording starts after those changes, so the setters' own calls are not counted.
    GLCallRecorder recorder;
    g_painter->resetState();
    EXPECT_EQ(recorder.count("glBlendFuncSeparate"), 1u);
    EXPECT_EQ(recorder.count("glBlendEquation"), 1u);
    EXPECT_EQ(recorder.count("glDisable"), 1u);
    EXPECT_EQ(recorder.count("glColorMask"), 1u);
    EXPECT_EQ(g_painter->getColor(), Color::white);

    recorder.clear();
    g_painter->resetState();
    EXPECT_EQ(recorder.text(), "");
}

// What the draw pools hand over: batches of one state, the texture and colour changing between them.
TEST_F(PainterTest, ADrawOfANewTextureAndColourMakesOnlyTheCallsItNeeds)
{
    // Both draws fall in one frame, so the shader time has nothing new to send.
    g_clock.update();
    const GLuint first = makeRawTexture(Size(1, 1), {rgba(1, 1, 1, 255)});
    const GLuint second = makeRawTexture(Size(1, 1), {rgba(2, 2, 2, 255)});
    const uint16_t matrix = g_textures.getMatrixId(Size(1, 1), false);
    // Eight rectangles share one batch and must go out in a single glDrawArrays.
    CoordsBuffer batch;
    for (int quad = 0; quad < 8; ++quad)
        batch.addRect(Rect(quad * 2, 0, 2, 2), Rect(0, 0, 1, 1));
    // This first draw puts the program, the projection and the texture matrix in place, so the
    // recording shows only what the second one adds.
    g_painter->setTexture(first, matrix);
    g_painter->drawCoords(batch);

    GLCallRecorder recorder;
    g_painter->setTexture(second, matrix);
    g_painter->setColor(Color(200, 220, 255, 255));
    g_painter->drawCoords(batch);
    // One bind for the texture, one uniform for the colour, a pointer each for positions and
    // texture coordinates, then the draw. Both textures have the same size and so the same matrix,
    // which need not be sent again.
    EXPECT_EQ(recorder.text(), "glBindTexture glUniform4f glVertexAttribPointer glVertexAttribPointer glDrawArrays");
    GLuint names[] = {first, second};
    glDeleteTextures(2, names);
}

TEST_F(PainterTest, SkippedDrawsAndTheTextureCoordinateArray)
{
    const CoordsBuffer textured = rectCoords(Rect(0, 0, 4, 4), Rect(0, 0, 4, 4));
    GLCallRecorder recorder;
    // The three calls lack one thing each: a texture for the coordinates, the vertices, and a
    // vertex count above zero.
    g_painter->drawCoords(textured);
    g_painter->drawArrays(nullptr, nullptr, 6, false);
    g_painter->drawArrays(textured.getVertexArray().data(), nullptr, 0, false);
    EXPECT_EQ(recorder.count("glDrawArrays"), 0u) << "without a texture, vertices or a count nothing is drawn";

    g_painter->drawCoords(rectCoords(Rect(0, 0, 4, 4)));
    EXPECT_EQ(recorder.count("glDrawArrays"), 1u);
    GLint enabled = 0;
    // The array switch is context state that outlives the draw. Left off, a later textured draw
    // would read one constant coordinate for all its vertices.
    glGetVertexAttribiv(PainterShaderProgram::TEXCOORD_ATTR, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE) << "an untextured draw switches the array back on";
}

struct BlendCase
{
    CompositionMode mode;
    uint32_t expected;
};

// A source colour of (200, 100, 50) at alpha 128 over a background of (80, 160, 240) at alpha 128; the
// painter keeps the destination alpha.
TEST_F(PainterTest, EachCompositionModeBlendsAsItsFunction)
{
    // The order matters at the end: the last entry expects the result of the mode set just before
    // it. For red, Normal gives 200 * 128/255 + 80 * 127/255 = 140, Multiply gives 200 * 80/255 +
    // 80 * 127/255 = 103, and LightModulate gives 200 * 80/255 = 63.
    const std::vector<BlendCase> cases = {
        {CompositionMode::Normal, rgba(140, 130, 145, 128)},
        {CompositionMode::Multiply, rgba(103, 142, 167, 128)},
        {CompositionMode::AddWeird, rgba(60, 158, 233, 128)},
        {CompositionMode::Replace, rgba(200, 100, 50, 128)},
        {CompositionMode::DestBlend, rgba(140, 130, 145, 128)},
        {CompositionMode::LightModulate, rgba(63, 63, 47, 128)},
        // Outside the table: the function in force (LightModulate's) stays.
        {static_cast<CompositionMode>(9), rgba(63, 63, 47, 128)},
    };
    const CoordsBuffer quad = rectCoords(Rect(0, 0, 10, 10));
    for (const BlendCase& blend : cases) {
        // The clear must store the alpha of 128, since DestBlend weighs by it, and the draw must
        // then leave it alone. That is why the switch is turned on and off around the clear.
        g_painter->setAlphaWriting(true);
        g_painter->clear(Color(80, 160, 240, 128));
        g_painter->setAlphaWriting(false);
        g_painter->setCompositionMode(blend.mode);
        g_painter->setColor(Color(200, 100, 50, 128));
        g_painter->drawCoords(quad);
        const uint32_t actual = pixelAt(5, 5);
        // A tolerance of 2 per channel leaves room for rounding in the blending.
        EXPECT_TRUE(nearColor(actual, blend.expected, 2))
            << "mode " << static_cast<int>(blend.mode) << ": " << rgbaText(actual) << " instead of "
            << rgbaText(blend.expected);
    }
}

// Starts each test on opaque black with alpha writing on, so a pixel that no draw touched reads
// (0, 0, 0, 255).
class BuiltInProgramTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        g_painter->setAlphaWriting(true);
        g_painter->clear(Color::black);
    }

    void drawTexture(GLuint texture, const Size& size, const Rect& destination)
    {
        // The source rectangle is given in texels, so the matrix has to be the one for this
        // texture's size.
        g_painter->setTexture(texture, g_textures.getMatrixId(size, false));
        g_painter->drawCoords(rectCoords(destination, Rect(0, 0, size.width(), size.height())));
    }

    void expectPixel(int x, int y, uint32_t expected)
    {
        EXPECT_EQ(rgbaText(pixelAt(x, y)), rgbaText(expected)) << "at " << x << "," << y;
    }
};

TEST_F(BuiltInProgramTest, TexturedSamplesTheTextureTimesTheColour)
{
    // Stretched over 20 by 20 pixels, each texel fills a block of 10 by 10, listed from the top
    // row down. The points at 5 and 15 lie well inside the blocks, away from their edges.
    const GLuint texture = makeRawTexture(
        Size(2, 2), {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255), rgba(255, 255, 255, 255)});
    drawTexture(texture, Size(2, 2), Rect(0, 0, 20, 20));
    expectPixel(5, 5, rgba(255, 0, 0, 255));
    expectPixel(15, 5, rgba(0, 255, 0, 255));
    expectPixel(5, 15, rgba(0, 0, 255, 255));
    expectPixel(15, 15, rgba(255, 255, 255, 255));

    g_painter->setColor(Color(255, 0, 255, 255));
    drawTexture(texture, Size(2, 2), Rect(40, 0, 20, 20));
    expectPixel(55, 15, rgba(255, 0, 255, 255)); // the white texel, tinted
    // Red times magenta stays red, as only the green channel is removed.
    expectPixel(45, 5, rgba(255, 0, 0, 255));
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

TEST_F(BuiltInProgramTest, SolidColourFillsWithTheColour)
{
    g_painter->setColor(Color(10, 200, 30, 255));
    g_painter->drawCoords(rectCoords(Rect(100, 100, 10, 10)));
    expectPixel(105, 105, rgba(10, 200, 30, 255));
    // The rectangle ends at pixel 109, so this point just beyond it keeps the background.
    expectPixel(111, 105, rgba(0, 0, 0, 255));
}

// Colours carried by the vertices multiply the draw colour in both programs, one rect per colour in a single
// draw; the next draw without them is back to the draw colour alone.
TEST_F(BuiltInProgramTest, VertexColoursMultiplyTheColourForTheirDrawOnly)
{
    CoordsBuffer coords = rectCoords(Rect(0, 0, 10, 10));
    // A rectangle is two triangles, hence six vertices. Colouring the last six right after each
    // addRect gives every rectangle its own colour.
    coords.colorLastVertices(Color(255, 0, 0, 255), 6);
    coords.addRect(Rect(20, 0, 10, 10));
    coords.colorLastVertices(Color(0, 255, 255, 255), 6);
    g_painter->setColor(Color(255, 255, 0, 255));
    g_painter->drawCoords(coords);
    expectPixel(5, 5, rgba(255, 0, 0, 255));
    expectPixel(25, 5, rgba(0, 255, 0, 255)); // yellow x cyan

    const GLuint texture = makeRawTexture(Size(1, 1), {rgba(255, 255, 255, 255)});
    g_painter->setTexture(texture, g_textures.getMatrixId(Size(1, 1), false));
    CoordsBuffer textured = rectCoords(Rect(40, 0, 10, 10), Rect(0, 0, 1, 1));
    textured.colorLastVertices(Color(0, 0, 255, 255), 6);
    g_painter->setColor(Color::white);
    g_painter->drawCoords(textured);
    expectPixel(45, 5, rgba(0, 0, 255, 255));

    // These two draws carry no vertex colours, one with a texture and one without. Blue or cyan
    // left over from the batches before would show in them.
    drawTexture(texture, Size(1, 1), Rect(60, 0, 10, 10));
    g_painter->setColor(Color(10, 200, 30, 255));
    g_painter->drawCoords(rectCoords(Rect(80, 0, 10, 10)));
    expectPixel(65, 5, rgba(255, 255, 255, 255));
    expectPixel(85, 5, rgba(10, 200, 30, 255));
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

TEST_F(BuiltInProgramTest, TextureMaskDrawsTheColourWhereTheTextureIsOpaque)
{
    // The texels share one grey and differ only in alpha. That grey must not appear anywhere in
    // the result.
    const GLuint texture =
        makeRawTexture(Size(2, 2), {rgba(9, 9, 9, 255), rgba(9, 9, 9, 0), rgba(9, 9, 9, 0), rgba(9, 9, 9, 0)});
    g_painter->setShaderProgram(g_painter->getTextureMaskProgram());
    g_painter->setColor(Color(0, 0, 255, 255));
    drawTexture(texture, Size(2, 2), Rect(0, 0, 20, 20));
    expectPixel(5, 5, rgba(0, 0, 255, 255));
    expectPixel(15, 5, rgba(0, 0, 0, 255));
    expectPixel(15, 15, rgba(0, 0, 0, 255));
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

TEST_F(BuiltInProgramTest, LineDrawsAStripInTheColour)
{
    g_painter->setColor(Color(255, 255, 0, 255));
    // Three points, so the count passed below is 3 and not the number of floats. The halves put
    // the line on pixel centres: at width 3, the horizontal part around 10.5 covers rows 9 to 11.
    // The point (50, 30) lies off both segments, so it would be painted only if the shape were
    // filled.
    const float vertices[] = {0.0f, 10.5f, 100.0f, 10.5f, 100.0f, 50.5f};
    g_painter->drawLine(vertices, 3, 3.0f);
    expectPixel(50, 10, rgba(255, 255, 0, 255));
    expectPixel(100, 30, rgba(255, 255, 0, 255));
    expectPixel(50, 30, rgba(0, 0, 0, 255));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

TEST_F(PainterTest, AProgramUploadsOnlyTheUniformsThatChangedForIt)
{
    const CoordsBuffer quad = rectCoords(Rect(0, 0, 4, 4));
    GLCallRecorder recorder;
    // The first draw after setup shows what the program still lacks, which is the projection but
    // not the colour.
    g_painter->drawCoords(quad);
    EXPECT_EQ(recorder.count("glUniform4f"), 0u) << "white was uploaded when the program was linked";
    EXPECT_EQ(recorder.count("glUniformMatrix3fv"), 1u) << "only the projection differs from the identity";

    g_painter->setColor(Color::red);
    g_painter->drawCoords(quad);
    EXPECT_EQ(recorder.count("glUniform4f"), 1u);

    // Drawing with another program in between does not make the first upload its colour again.
    const GLuint texture = makeRawTexture(Size(1, 1), {rgba(1, 1, 1, 255)});
    g_painter->setTexture(texture, g_textures.getMatrixId(Size(1, 1), false));
    g_painter->drawCoords(rectCoords(Rect(0, 0, 4, 4), Rect(0, 0, 1, 1)));
    // From here only the return to the first program is recorded. Uniform values stay with their
    // program in OpenGL, so switching back needs glUseProgram but no new colour.
    recorder.clear();
    g_painter->drawCoords(quad);
    EXPECT_EQ(recorder.count("glUniform4f"), 0u);
    EXPECT_EQ(recorder.count("glUseProgram"), 1u);
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

using PainterWithoutContextTest = NoGLContextTest;

TEST_F(PainterWithoutContextTest, ThePainterExistsWithEmptyPrograms)
{
    ASSERT_TRUE(g_painter);
    EXPECT_EQ(g_painter->getTexturedProgram()->getProgramId(), 0u);
    EXPECT_FALSE(g_painter->getTexturedProgram()->bind());
    // This limit has to be there although no OpenGL context can be asked for it.
    EXPECT_EQ(g_graphics.getMaxTextureSize(), 16384);
    EXPECT_EQ(g_painter->getResolution(), g_window.getSize());

    // The fixture has already started the graphics, so they are shut down and started again to
    // capture the message.
    g_graphics.terminate();
    const std::string log = logOf([] { g_graphics.init(); });
    EXPECT_NE(log.find("graphics in Vulkan mode: OpenGL initialization skipped"), std::string::npos) << log;
}

} // namespace
