/*
 * Checks how GLSL text is prepared and compiled, and how a program object goes through attaching,
 * linking, binding, releasing and deletion. Cases build small programs from inline sources, then
 * count driver calls with a recorder or warnings in a captured log, so a redundant call fails just
 * as a wrong result does. Deletion off the main thread passes through the main dispatcher, and the
 * time cases steer the shared frame clock, which has to be set before a link because linking
 * restarts the program's time.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/shaders/shader.h"
#include "framework/graphics/shaders/shaderprogram.h"
#include "glcallrecorder.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

using ShaderTest = GLTest;

constexpr std::string_view kSolidColourVertex =
    "attribute vec2 a_Vertex; void main() { gl_Position = vec4(a_Vertex, 0.0, 1.0); }";
// GLSL 1.20 reserves lowp without giving it a meaning, so by its rules this declaration compiles
// only after an empty #define has removed the word.
constexpr std::string_view kSolidColourFragment = "uniform lowp vec4 u_Color; void main() { gl_FragColor = u_Color; }";

// Counts matches rather than lines: a line that holds the text twice counts twice, and matches may
// overlap because the search resumes one character later, so "aa" is found twice in "aaa".
size_t linesWith(const std::string& log, std::string_view part)
{
    size_t count = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++count;
    return count;
}

TEST(ShaderSource, PrecisionPrefixStaysBelowALeadingVersionLine)
{
    EXPECT_EQ(Shader::withPrecisionPrefix("void main() {}"),
              "#define lowp\n#define mediump\n#define highp\nvoid main() {}");
    // GLSL lets only white space and comments stand before #version, so the defines have to go
    // below it; the blank lead is dropped here as well.
    EXPECT_EQ(Shader::withPrecisionPrefix("\n  #version 120\nvoid main() {}"),
              "#version 120\n#define lowp\n#define mediump\n#define highp\nvoid main() {}");
    // A line break is added when the source ends at the directive, or the first #define would run
    // on in the same line.
    EXPECT_EQ(Shader::withPrecisionPrefix("#version 120"),
              "#version 120\n#define lowp\n#define mediump\n#define highp\n");
    EXPECT_EQ(Shader::withPrecisionPrefix("// #version 120\n"),
              "#define lowp\n#define mediump\n#define highp\n// #version 120\n")
        << "only a directive at the start counts";
}

TEST_F(ShaderTest, PrecisionWordsAndALeadingVersionLineCompile)
{
    Shader plain(GL_FRAGMENT_SHADER);
    EXPECT_TRUE(plain.compileSourceCode(kSolidColourFragment)) << plain.log();

    Shader versioned(GL_FRAGMENT_SHADER);
    EXPECT_TRUE(versioned.compileSourceCode(std::string("#version 120\n").append(kSolidColourFragment)))
        << versioned.log();

    Shader broken(GL_FRAGMENT_SHADER);
    EXPECT_FALSE(broken.compileSourceCode("void main() { gl_FragColor = undefinedThing; }"));
    EXPECT_NE(broken.log(), "") << "the compiler says why";
}

TEST_F(ShaderTest, BindingTheBoundProgramCallsNothing)
{
    PainterShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_VERTEX_SHADER, kSolidColourVertex));
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_FRAGMENT_SHADER, kSolidColourFragment));
    ASSERT_TRUE(program.link());

    GLCallRecorder recorder;
    EXPECT_TRUE(program.bind());
    EXPECT_FALSE(program.bind()) << "already bound";
    EXPECT_EQ(recorder.count("glUseProgram"), 1u);
    ShaderProgram::release();
    ShaderProgram::release();
    // One call comes from the first bind and one from the first release; the second release finds
    // no program bound and calls nothing.
    EXPECT_EQ(recorder.count("glUseProgram"), 2u) << "one glUseProgram(0)";
    EXPECT_EQ(ShaderProgram::getCurrentProgram(), 0u);
}

TEST_F(ShaderTest, AFailedLinkReturnsFalseWithOneWarningAndIsRetriedAtTheNextBind)
{
    ShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_VERTEX_SHADER, kSolidColourVertex));
    // Without main the shader still compiles, which moves the failure to the link.
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_FRAGMENT_SHADER, "uniform vec4 u_Color;")); // no main
    bool linked = true;
    const std::string log = logOf([&] { linked = program.link(); });
    EXPECT_FALSE(linked);
    EXPECT_EQ(linesWith(log, "WARNING: "), 1u) << log;

    GLCallRecorder recorder;
    bool bound = true;
    logOf([&] { bound = program.bind(); });
    EXPECT_FALSE(bound);
    // The explicit link came before the recorder, so this one call is bind's own new attempt.
    EXPECT_EQ(recorder.count("glLinkProgram"), 1u) << "a program with shaders tries again";
}

TEST_F(ShaderTest, AProgramWithoutShadersReportsOnceAndIsNotRelinkedAtEveryBind)
{
    PainterShaderProgram program;
    GLCallRecorder recorder;
    const std::string log = logOf([&] {
        for (int draw = 0; draw < 3; ++draw)
            EXPECT_FALSE(program.bind());
    });
    // A warning at each bind would make this 3, so bind has to remember that it has already
    // reported the empty program.
    EXPECT_EQ(linesWith(log, "WARNING: shader program has no shaders to link"), 1u) << log;
    EXPECT_EQ(recorder.count("glLinkProgram"), 0u);
    EXPECT_EQ(recorder.count("glUseProgram"), 0u);
}

TEST_F(ShaderTest, RemovingShadersUnlinksAndClearsTheHash)
{
    ShaderProgram program;
    auto vertex = std::make_shared<Shader>(GL_VERTEX_SHADER);
    ASSERT_TRUE(vertex->compileSourceCode(kSolidColourVertex));
    const uint64_t emptyHash = program.getHash();
    program.addShader(vertex);
    EXPECT_EQ(program.getHash(), emptyHash) << "the hash follows the program name";

    // A different object of the same type, so removal has to match the shader itself and not its
    // kind.
    program.removeShader(std::make_shared<Shader>(GL_VERTEX_SHADER));
    EXPECT_EQ(program.getShaders().size(), 1u) << "a shader that is not attached changes nothing";
    EXPECT_EQ(program.getHash(), emptyHash);

    program.removeAllShaders();
    EXPECT_TRUE(program.getShaders().empty());
    EXPECT_EQ(program.getHash(), 0u);
    EXPECT_FALSE(program.isLinked());
}

TEST_F(ShaderTest, AProgramReleasedOnAWorkerIsDeletedAtTheNextMainPoll)
{
    auto program = std::make_shared<ShaderProgram>();
    const GLuint name = program->getProgramId();
    ASSERT_TRUE(glIsProgram(name));
    // The move leaves the lambda with the only reference, and mutable lets it reset its captured
    // pointer, so the destructor runs on the worker; join makes sure it has finished before the
    // next check.
    std::thread([program = std::move(program)]() mutable { program.reset(); }).join();
    EXPECT_TRUE(glIsProgram(name)) << "no OpenGL call off the main thread";
    g_mainDispatcher.poll();
    EXPECT_FALSE(glIsProgram(name));

    auto onMain = std::make_shared<ShaderProgram>();
    const GLuint mainName = onMain->getProgramId();
    onMain.reset();
    EXPECT_FALSE(glIsProgram(mainName)) << "released on the main thread: deleted at once";
}

using ShaderWithoutContextTest = NoGLContextTest;

TEST_F(ShaderWithoutContextTest, ProgramsHaveNoObjectButDistinctHashes)
{
    ShaderProgram first;
    ShaderProgram second;
    EXPECT_EQ(first.getProgramId(), 0u);
    EXPECT_NE(first.getHash(), second.getHash());
    // Success here means only that no compile failed; no shader gets attached, and the link below
    // returns false.
    EXPECT_TRUE(first.addShaderFromSourceCode(GL_VERTEX_SHADER, "not even GLSL")) << "nothing to compile into";
    EXPECT_TRUE(first.getShaders().empty());
    EXPECT_FALSE(first.link());
    EXPECT_FALSE(first.bind());
    first.bindUniformLocation(PainterShaderProgram::COLOR_UNIFORM, "u_Color");
    EXPECT_EQ(first.getUniformLocation(PainterShaderProgram::COLOR_UNIFORM), -1);
}

TEST_F(ShaderTest, LinkingRestartsTheProgramTime)
{
    // One frame: the loops take the frame time before anything links or draws.
    g_clock.update();
    PainterShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_VERTEX_SHADER, kSolidColourVertex));
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_FRAGMENT_SHADER,
                                                "uniform float u_Time; void main() { gl_FragColor = vec4(u_Time); }"));
    ASSERT_TRUE(program.link());
    program.bindUniformLocation(PainterShaderProgram::TIME_UNIFORM, "u_Time");

    GLCallRecorder recorder;
    program.updateTime();
    EXPECT_EQ(recorder.count("glUniform1f"), 0u) << "the frame clock has not moved since the link";
}

// After hours and days of play one millisecond of the frame clock still moves the time shaders see by one
// millisecond: the program's own time since its link, and the time the frame path hands to effects.
TEST_F(ShaderTest, ShaderTimeKeepsItsMillisecondsAfterDaysOfPlay)
{
    g_clock.set(0);
    PainterShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_VERTEX_SHADER, kSolidColourVertex));
    ASSERT_TRUE(program.addShaderFromSourceCode(GL_FRAGMENT_SHADER,
                                                "uniform float u_Time; void main() { gl_FragColor = vec4(u_Time); }"));
    ASSERT_TRUE(program.link());
    const GLint location = program.getUniformLocation(PainterShaderProgram::TIME_UNIFORM);
    ASSERT_NE(location, -1);

    // The clock counts microseconds: one hour is 3,600,000,000, and the starts below are 0, 10 ms
    // before hour five, and 7 ms past day three.
    constexpr int64_t kHour = int64_t{3600} * 1'000'000;
    // A plain float of seconds moves in steps of about 2 ms at five hours and 15.6 ms at three
    // days, so a change of 1 ms would be lost or distorted there.
    for (const int64_t start : {int64_t{0}, 5 * kHour - 10'000, 3 * 24 * kHour + 7'000}) {
        SCOPED_TRACE(start);
        float programTime = 0.0f;
        float effectTime = 0.0f;
        for (int step = 0; step < 4; ++step) {
            g_clock.set(start + step * 1000);
            program.updateTime();
            GLfloat uploaded = -1.0f;
            glGetUniformfv(program.getProgramId(), location, &uploaded);
            const float effect = Painter::getShaderTime();
            // The first step of each start has no predecessor to compare with, as the clock has
            // just jumped there.
            if (step > 0) {
                // Within the rounding of a float just below an hour.
                EXPECT_NEAR(uploaded - programTime, 0.001f, 0.0003f) << step;
                // Just under 3600 s neighbouring floats lie about 0.00024 apart and each reading
                // is off by at most half of that, so the difference of two stays inside 0.0003.
                EXPECT_NEAR(effect - effectTime, 0.001f, 0.0003f) << step;
            }
            programTime = uploaded;
            effectTime = effect;
        }
    }
    // The clock is shared with the other tests, so the made-up days are replaced by the current
    // time at the end.
    g_clock.update();
}

} // namespace
