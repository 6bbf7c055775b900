/*
 * Runs Lua scripts against the sound bindings and checks the effects from both sides, through the
 * C++ manager and through values the scripts evaluate. Each test first builds its objects in one
 * chunk and keeps them in Lua globals, so later chunks and expressions can use them. The Lua state
 * is started after the sound system and shut down before it.
 */
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "framework/sound/soundmanager.h"
#include "framework/sound/soundsource.h"
#include "framework/sound/soundtesting.h"

#include <gtest/gtest.h>

namespace {

// Scripts drive g_sounds, its sources and channels through the registered functions.
class SoundScriptTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        g_lua.init();
        registerFrameworkLuaFunctions();
        writeTone("tone", 441000);
    }
    void TearDown() override
    {
        // Lua objects can hold sources and effects, so the script side lets go of them before the
        // base class takes the sound system down.
        g_lua.collectGarbage();
        g_lua.terminate();
        SoundTest::TearDown();
    }
    std::string eval(const std::string& expression)
    {
        // Converting to text in Lua lets one helper check booleans, numbers and nil alike; a
        // missing object compares as "nil".
        g_lua.evaluateExpression("tostring(" + expression + ")", "=eval");
        return g_lua.popString();
    }
    void run(const std::string& code) { g_lua.runBuffer(code, "=test"); }
};

TEST_F(SoundScriptTest, ScriptsPlayAndShapeSources)
{
    run(R"(
        g_sounds.preload('/tone')
        source = g_sounds.play('/tone', 0, 0.5, 0)
        source:setGain(0.25)
        source:setLooping(true)
        source:setPosition({x = 3, y = 4})
        streamed = g_sounds.play('/tone-stream-missing', 0, 0, 0)
        plain = SoundSource.create()
        effect = g_sounds.createSoundEffect()
        effect:setPreset('cave')
        source:setEffect(effect)
    )");
    // Two, not three: a source made with `SoundSource.create` is not entered in the manager's
    // list.
    ASSERT_EQ(g_sounds.getSources().size(), 2u);
    // The setter's 0.25 has replaced the 0.5 given to `play`.
    EXPECT_EQ(g_sounds.getSources().front()->getGain(), 0.25f);
    EXPECT_NE(g_sounds.getSources().front()->getEffectId(), 0u);
    EXPECT_EQ(eval("source:isPlaying()"), "true");
    EXPECT_EQ(eval("plain:isPlaying()"), "true") << "a new source has not stopped";
    run("source:setEffect(nil)");
    EXPECT_EQ(g_sounds.getSources().front()->getEffectId(), 0u);
    // The streamed source answers through its own class: it plays until its file is found missing.
    EXPECT_EQ(eval("streamed:isPlaying()"), "true");
    // The streamed source is stopped without a poll having run, so its missing file has not yet
    // come to light.
    run("source:stop() streamed:stop()");
    EXPECT_EQ(eval("source:isPlaying()"), "false");
    EXPECT_EQ(eval("streamed:isPlaying()"), "false");
}

TEST_F(SoundScriptTest, ScriptsDriveChannelsAndSwitches)
{
    run(R"(
        music = g_sounds.getChannel(1)
        music:setGain(0.5)
        playing = music:play('/tone', 0, 0.8, 1)
        music:enqueue('/tone', 0, 0, 0)
        g_sounds.setClientSoundFilter('chat', false)
    )");
    EXPECT_EQ(eval("music:getId()"), "1");
    EXPECT_EQ(eval("music:getGain()"), "0.5");
    EXPECT_EQ(eval("playing:isPlaying()"), "true");
    EXPECT_EQ(eval("g_sounds.isClientSoundFilterEnabled('chat')"), "false");
    // A filter that was not set reads as enabled.
    EXPECT_EQ(eval("g_sounds.isClientSoundFilterEnabled('party')"), "true");
    run("music:disable()");
    EXPECT_EQ(eval("music:isEnabled()"), "false");
    EXPECT_EQ(eval("playing:isPlaying()"), "false");
    // Disabling the channel stops its current source and makes further plays return nil, without
    // touching the manager's own switch, which is tested next.
    EXPECT_EQ(eval("music:play('/tone', 0, 0, 0)"), "nil");
    run("g_sounds.disableAudio()");
    EXPECT_EQ(eval("g_sounds.isAudioEnabled()"), "false");
    EXPECT_EQ(eval("g_sounds.play('/tone', 0, 0, 0)"), "nil");
    // Enabling the channel may start the entry still queued, so the immediate stop leaves it
    // quiet.
    run("g_sounds.setAudioEnabled(true) music:enable() music:stop(0)");
    EXPECT_EQ(eval("g_sounds.isAudioEnabled()"), "true");
}

} // namespace
