/*
 * Exercises the shader manager: how names get ids, how programs are built from files or code, and
 * how uniforms, extra textures and script calls reach them. The fixtures differ in what surrounds
 * the manager: an OpenGL context from the start, a context that arrives late, or a script engine
 * with a running dispatcher. A program registered without a context has program id 0 until the
 * deferred shaders are compiled. Some tests use a manager of their own and others the global
 * g_shaders; the fixtures clear whichever they use before the graphics are stopped.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/materialtable.h"
#include "gltesting.h"
#include "support/glfixture.h"
#include "support/resourcefixture.h"
#include "support/scriptfixture.h"
#include "texturetesting.h"

#include <GL/glew.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Multiplies by u_MapZoom so that the uniform stays active: a GLSL linker may drop an unused one,
// and its location would then be -1 even after the map set-up. It declares no item id, which
// another check relies on.
const std::string kFragment = R"glsl(
uniform lowp vec4 u_Color;
varying mediump vec2 v_TexCoord;
uniform sampler2D u_Tex0;
uniform float u_MapZoom;
void main() { gl_FragColor = texture2D(u_Tex0, v_TexCoord) * u_Color * u_MapZoom; }
)glsl";

size_t occurrences(const std::string& text, std::string_view part)
{
    size_t count = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A shader manager of the test's own (so that its once-per-manager notes start afresh) over a work
// directory and an OpenGL context.
class ShaderManagerTest : public ResourceTest
{
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        mountWorkDir();
        startTestGraphics();
    }
    void TearDown() override
    {
        // The programs are dropped while the OpenGL context they were built in is still there.
        m_shaders.clear();
        stopTestGraphics();
        ResourceTest::TearDown();
    }
    void work(const std::string& name, std::string_view content) { m_temp.write("work/" + name, content); }

    ShaderManager m_shaders;
};

TEST_F(ShaderManagerTest, IdsRunFrom1To255ThenNewNamesAreRefused)
{
    // Takes every id a uint8_t can hold except 0, so the next new name, the 256th, is the one
    // refused.
    for (int i = 1; i <= 255; ++i)
        m_shaders.createShader(fmt::format("s{}", i), false);
    for (int i : {1, 7, 255}) {
        const auto program = m_shaders.getShader(fmt::format("s{}", i));
        ASSERT_TRUE(program) << i;
        EXPECT_EQ(program->getId(), i);
        EXPECT_EQ(m_shaders.getShaderById(static_cast<uint8_t>(i)), program);
    }
    // Registered shaders also appear in the shared material table, at their id plus 16, so shader
    // 7 answers to material 23.
    EXPECT_EQ(MaterialTable::instance().resolveMaterial(7 + 16), (MaterialTable::Material{"s7", ""}));

    const std::string refused = logOf([&] { m_shaders.createShader("one too many", false); });
    EXPECT_NE(refused.find("ERROR: shader id space is exhausted, cannot register 'one too many'"), std::string::npos)
        << refused;
    EXPECT_FALSE(m_shaders.getShader("one too many"));

    // The ids are still exhausted here: registering a known name again must work all the same,
    // because it swaps the program and needs no new id.
    const auto before = m_shaders.getShader("s7");
    m_shaders.createShader("s7", true);
    const auto replaced = m_shaders.getShader("s7");
    EXPECT_NE(replaced, before);
    EXPECT_EQ(replaced->getId(), 7) << "a registered name keeps its id";
    EXPECT_TRUE(replaced->isNeedsFramebuffer());
    EXPECT_EQ(m_shaders.getShaderById(7), replaced);
}

TEST_F(ShaderManagerTest, RemovedIdsStayEmptyAndLookupsOutsideTheRangeGiveNone)
{
    m_shaders.createShader("a", false);
    m_shaders.createShader("b", false);
    // With ids 1 and 2 taken, 0 and 3 are the nearest values on either side of the range.
    EXPECT_FALSE(m_shaders.getShaderById(0));
    EXPECT_FALSE(m_shaders.getShaderById(3));

    EXPECT_TRUE(m_shaders.removeShader("a"));
    EXPECT_FALSE(m_shaders.removeShader("a"));
    EXPECT_FALSE(m_shaders.getShaderById(1));
    // Id 1 is free by now, but "a" and "b" used up 1 and 2, so "c" gets 3.
    m_shaders.createShader("c", false);
    EXPECT_EQ(m_shaders.getShader("c")->getId(), 3) << "ids are neither reused nor compacted";

    // Clearing must also withdraw the materials: "b" had id 2 and so material 18, which no longer
    // resolves.
    m_shaders.clear();
    EXPECT_FALSE(m_shaders.getShaderById(2));
    EXPECT_FALSE(MaterialTable::instance().resolveMaterial(2 + 16));
    m_shaders.createShader("d", false);
    EXPECT_EQ(m_shaders.getShader("d")->getId(), 1) << "a cleared manager starts again from 1";
}

// A shader is looked up by its registered name, while the program's own name comes from the file:
// the directory goes, and the rest is cut at the first dot, so "a.b.frag" gives "a". Source given
// as code has no file and leaves the name empty.
TEST_F(ShaderManagerTest, FileShadersAreNamedAfterTheFileBaseName)
{
    work("shaders/outfit_rainbow.frag", kFragment);
    work("a.b.frag", kFragment);
    work("plain.frag", kFragment);
    // The path may leave out the extension or the leading slash; "plain" finds "/plain.frag".
    m_shaders.createFragmentShader("rainbow", "/shaders/outfit_rainbow", false);
    m_shaders.createFragmentShader("ab", "a.b.frag", false);
    m_shaders.createFragmentShader("plain", "plain", false);
    m_shaders.createFragmentShaderFromCode("code", kFragment, false);

    for (const auto& [name, programName] : std::vector<std::pair<std::string, std::string>>{
             {"rainbow", "outfit_rainbow"}, {"ab", "a"}, {"plain", "plain"}, {"code", ""}}) {
        const auto program = m_shaders.getShader(name);
        ASSERT_TRUE(program) << name;
        EXPECT_EQ(program->getName(), programName);
        EXPECT_TRUE(program->isLinked()) << name;
    }
}

TEST_F(ShaderManagerTest, ShadersThatDoNotBuildAreNotRegistered)
{
    // The first source fails to compile because of an undeclared name. The second compiles but has
    // no main, so it fails only at the link, which reaches the other message.
    work("broken.frag", "void main() { gl_FragColor = nothing; }");
    work("nomain.frag", "uniform vec4 u_Color;");
    struct Failure
    {
        std::function<void()> create;
        std::string name;
        std::string message;
    };
    // Shaders given as code are reported without a file part in the message. The functions run
    // later, inside logOf, and refer to the fixture's manager.
    const std::vector<Failure> failures = {
        {[&] { m_shaders.createFragmentShader("missing", "missing", false); }, "missing",
         "ERROR: unable to load fragment shader 'missing' from source file '/missing.frag'"},
        {[&] { m_shaders.createFragmentShader("broken", "broken", false); }, "broken",
         "ERROR: unable to load fragment shader 'broken' from source file '/broken.frag'"},
        {[&] { m_shaders.createFragmentShader("nomain", "nomain", false); }, "nomain",
         "ERROR: unable to link shader 'nomain' from file '/nomain.frag'"},
        {[&] { m_shaders.createFragmentShaderFromCode("badcode", "void main() { x; }", false); }, "badcode",
         "ERROR: unable to load fragment shader 'badcode'"},
        {[&] { m_shaders.createFragmentShaderFromCode("nolink", "uniform vec4 u_Color;", false); }, "nolink",
         "ERROR: unable to link shader 'nolink'"},
    };
    for (const Failure& failure : failures) {
        const std::string log = logOf(failure.create);
        EXPECT_NE(log.find(failure.message), std::string::npos) << log;
        EXPECT_FALSE(m_shaders.getShader(failure.name)) << failure.name;
    }
    // A missing file logs a line about reading the source as well as the one expected in the
    // table, so the first case is run again to look for it.
    const std::string unreadable = logOf(failures[0].create);
    EXPECT_NE(unreadable.find("ERROR: unable to load shader source form file '/missing.frag'"), std::string::npos)
        << unreadable;
}

TEST_F(ShaderManagerTest, SetupFunctionsNameTheirUniforms)
{
    m_shaders.createFragmentShaderFromCode("map", kFragment, false);
    m_shaders.setupMapShader("map");
    // Setting up an unknown name only has to return quietly.
    m_shaders.setupMapShader("not registered");
    const auto program = m_shaders.getShader("map");
    // A location needs both halves: the set-up has to name the uniform, and the linked source has
    // to use it.
    EXPECT_NE(program->getUniformLocation(PainterShaderProgram::MAP_ZOOM_UNIFORM), -1);
    EXPECT_EQ(program->getUniformLocation(PainterShaderProgram::ITEM_ID_UNIFORM), -1) << "never named";
}

TEST_F(ShaderManagerTest, AProgramSamplesUpToThreeExtraTextures)
{
    m_shaders.createFragmentShaderFromCode("fx", kFragment, false);
    // Four images for three places: the last one exists, so its refusal is due to the limit and
    // not to a missing file.
    for (int i = 1; i <= 4; ++i)
        work(fmt::format("noise{}.png", i), pngOf(Size(2, 2), rgba(i, 0, 0, 255)));
    for (int i = 1; i <= 3; ++i)
        m_shaders.addMultiTexture("fx", fmt::format("noise{}.png", i));
    const std::string refused = logOf([&] { m_shaders.addMultiTexture("fx", "noise4.png"); });
    EXPECT_NE(refused.find("ERROR: cannot add more multi textures to shader, the max is 3"), std::string::npos)
        << refused;
    // An unregistered name is passed over and must not disturb the textures of "fx", counted next.
    m_shaders.addMultiTexture("not registered", "noise1.png");

    const auto program = m_shaders.getShader("fx");
    ASSERT_EQ(program->getMultiTextures().size(), 3u);
    for (const TexturePtr& texture : program->getMultiTextures()) {
        EXPECT_NE(texture->getId(), 0u) << "uploaded at once";
        EXPECT_TRUE(texture->isSmooth());
        EXPECT_TRUE(texture->isRepeat());
    }

    // The extra textures go to units 1 to 3, in the order they were added, so unit 1 holds element
    // 0.
    program->bindMultiTextures();
    for (int unit = 1; unit <= 3; ++unit) {
        // The binding query answers for the active unit, so each unit is made active before it is
        // read.
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), program->getMultiTextures()[unit - 1]->getId()) << unit;
    }
    GLint active = 0;
    // The loop left unit 3 active. Starting from unit 0 instead, the call visits the other units
    // and has to come back.
    glActiveTexture(GL_TEXTURE0);
    program->bindMultiTextures();
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0) << "unit 0 is active again for the painter";
}

// Starts without an OpenGL context; a test makes one itself with createLateContext. Both managers
// are cleared afterwards, because one test here registers its shader in the global g_shaders.
class ShaderManagerWithoutContextTest : public NoGLContextTest
{
protected:
    void TearDown() override
    {
        m_shaders.clear();
        g_shaders.clear();
        NoGLContextTest::TearDown();
    }

    ShaderManager m_shaders;
};

TEST_F(ShaderManagerWithoutContextTest, ShadersAreRegisteredAndCompiledOnceAContextExists)
{
    // Two shaders are created within one captured log, which is what shows that the note appears
    // once per manager and not once per shader.
    const std::string log = logOf([&] {
        EXPECT_FALSE(m_shaders.registerDeferred());
        m_shaders.createFragmentShaderFromCode("zoom", kFragment, false);
        m_shaders.createFragmentShaderFromCode("other", kFragment, false);
        m_shaders.setupMapShader("zoom");
    });
    EXPECT_EQ(occurrences(log, "no GL context: GLSL painter shaders are registered but not compiled"), 1u) << log;
    const auto deferred = m_shaders.getShader("zoom");
    ASSERT_TRUE(deferred);
    // Program id 0 means nothing has been compiled, yet the name and the shader id are already in
    // place.
    EXPECT_EQ(deferred->getProgramId(), 0u);
    EXPECT_EQ(deferred->getId(), 1);

    createLateContext();
    m_shaders.compileDeferredShaders();
    // Looked up again rather than read through the earlier pointer, so the checks hold whether
    // compiling fills in the program or replaces it.
    const auto compiled = m_shaders.getShader("zoom");
    EXPECT_NE(compiled->getProgramId(), 0u);
    EXPECT_TRUE(compiled->isLinked());
    EXPECT_EQ(compiled->getId(), 1) << "the name keeps its id";
    EXPECT_NE(compiled->getUniformLocation(PainterShaderProgram::MAP_ZOOM_UNIFORM), -1) << "the set-up is replayed";
    // Ids follow the order of registration, and compiling must not renumber them.
    EXPECT_EQ(m_shaders.getShader("other")->getId(), 2);
}

TEST_F(ShaderManagerWithoutContextTest, TheGraphicsStartOnALateContextCompilesWhatWasDeferred)
{
    g_shaders.createFragmentShaderFromCode("late", kFragment, false);
    EXPECT_EQ(g_shaders.getShader("late")->getProgramId(), 0u);
    // There is no call to compileDeferredShaders here: making the context must be enough for the
    // global manager, whereas a test's own manager has to be told.
    createLateContext();
    EXPECT_NE(g_shaders.getShader("late")->getProgramId(), 0u);
}

class ShaderScriptTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startTestGraphics();
        // The ready notices reach the scripts through this dispatcher, so it has to be running
        // before a test polls it.
        g_dispatcher.init();
    }
    void TearDown() override
    {
        g_dispatcher.shutdown();
        g_shaders.clear();
        stopTestGraphics();
        ScriptTest::TearDown();
    }
};

TEST_F(ShaderScriptTest, ScriptsLearnWhenTheirShaderIsReadyAndCanClearThem)
{
    run("function g_shaders.onShaderReady(name) table.insert(trail, name) end");
    run("g_shaders.createShader('glow', false)");
    run("g_shaders.createFragmentShaderFromCode('tint', 'void main() { gl_FragColor = vec4(1.0); }', true)");
    file("shaders/outfit_glow.frag", "void main() { gl_FragColor = vec4(1.0); }");
    run("g_shaders.createFragmentShader('lit', '/shaders/outfit_glow', false)");
    // The notices are queued and not called from within the create functions, so the trail stays
    // empty until the poll, which then delivers them in the order of creation.
    EXPECT_EQ(trail(), "");
    g_dispatcher.poll();
    EXPECT_EQ(trail(), "glow tint lit");
    // A program built from a file is named after it.
    EXPECT_EQ(eval("g_shaders.getShader('lit'):getName()"), "outfit_glow");

    EXPECT_EQ(eval("g_shaders.getShader('tint'):getClassName()"), "PainterShaderProgram");
    file("noise.png", pngOf(Size(2, 2), rgba(1, 2, 3, 255)));
    run("g_shaders.getShader('tint'):addMultiTexture('/noise.png')");
    // Read from the C++ side, to show that the script's call changed the registered program
    // itself.
    EXPECT_EQ(g_shaders.getShader("tint")->getMultiTextures().size(), 1u);
    EXPECT_EQ(eval("g_shaders.getShader('tint').link"), "nil") << "nothing of ShaderProgram";
    EXPECT_EQ(eval("g_shaders.getShader('nothing')"), "nil");
    run("g_shaders.clear()");
    // The main dispatcher is polled before the lookup, so the test makes no claim that the names
    // vanish within the script call.
    g_mainDispatcher.poll();
    EXPECT_EQ(eval("g_shaders.getShader('tint')"), "nil");
}

} // namespace
