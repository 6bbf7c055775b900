/*
 * Checks the text a script gets from the atlas statistics before any atlas exists.
 */
#include "support/scriptfixture.h"

#include <gtest/gtest.h>

namespace {

class AtlasLuaTest : public ScriptTest
{
};

TEST_F(AtlasLuaTest, ScriptsReadTheAtlasStatistics)
{
    EXPECT_EQ(eval("g_atlas.getStats()"), "map=disabled | fg=disabled") << "no atlases before the draw pools start";
}

} // namespace
