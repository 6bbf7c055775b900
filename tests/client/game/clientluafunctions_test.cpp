#include "client/game-objects/client.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "framework/platform/platform.h"

#include <string>

namespace {

using ClientScriptApi = LuaTest;

TEST_F(ClientScriptApi, TheMacAddressesJoinTheFrameworksPlatformTable)
{
    registerFrameworkLuaFunctions();
    run("framework = g_platform");
    Client::registerLuaFunctions();
    EXPECT_EQ(eval("rawequal(framework, g_platform)"), "true");
    EXPECT_EQ(eval("type(g_platform.getOSName)"), "function");
    EXPECT_EQ(eval("#g_platform.getMacAddresses()"), std::to_string(g_platform.getMacAddresses().size()));
    EXPECT_EQ(eval("g_platform.getMacAddresses()[1]"),
              g_platform.getMacAddresses().empty() ? "nil" : g_platform.getMacAddresses().front());
}

} // namespace
