#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "framework/sound/soundmanager.h"

#include <gtest/gtest.h>

namespace {

using SoundManagerScriptApi = LuaTest;

// No audio device is opened yet, so no script may count on sound being heard, started or not.
TEST_F(SoundManagerScriptApi, AudioIsNotEnabledWithoutADevice)
{
    registerFrameworkLuaFunctions();
    EXPECT_EQ(eval("g_sounds.isAudioEnabled()"), "false");
    g_sounds.init();
    EXPECT_EQ(eval("g_sounds.isAudioEnabled()"), "false");
    g_sounds.terminate();
    EXPECT_FALSE(g_sounds.isAudioEnabled());
}

} // namespace
