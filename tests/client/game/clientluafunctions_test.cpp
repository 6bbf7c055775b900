/*
 * Runs the client's Lua registration in a test state and reads the resulting globals back as text
 * through eval. The framework registers first and the client second, because the client extends a
 * platform table that must already exist. One test checks that this table is kept, the other that
 * the client's singleton tables appear in a fixed order.
 */
#include "client/game-objects/client.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "framework/platform/platform.h"
#include "support/registrationwatch.h"

#include <string>

namespace {

using ClientScriptApi = LuaTest;

TEST_F(ClientScriptApi, TheMacAddressesJoinTheFrameworksPlatformTable)
{
    registerFrameworkLuaFunctions();
    // A second reference taken before the client registers lets rawequal compare identities: a new
    // table under the same name would fail even with equal members.
    run("framework = g_platform");
    Client::registerLuaFunctions();
    EXPECT_EQ(eval("rawequal(framework, g_platform)"), "true");
    EXPECT_EQ(eval("type(g_platform.getOSName)"), "function");
    EXPECT_EQ(eval("#g_platform.getMacAddresses()"), std::to_string(g_platform.getMacAddresses().size()));
    // Lua counts from 1, so [1] is front(); with no addresses the index gives nil, and front()
    // must not be called.
    EXPECT_EQ(eval("g_platform.getMacAddresses()[1]"),
              g_platform.getMacAddresses().empty() ? "nil" : g_platform.getMacAddresses().front());
}

// The singleton tables come first, in their order, the client object's with its six opacities.
TEST_F(ClientScriptApi, TheSingletonTablesAreMadeInOrderWithTheClientObjectsOpacities)
{
    registerFrameworkLuaFunctions();
    run(R"(
        watched = {g_things = true, g_sprites = true, g_spriteAppearances = true, g_map = true, g_minimap = true,
                   g_satelliteMap = true, g_game = true, g_gameConfig = true, g_client = true,
                   g_attachedEffects = true, g_paperdolls = true}
    )");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    run(kRegistrationUnwatch);
    EXPECT_EQ(eval("table.concat(made, ' ')"), "g_things g_sprites g_spriteAppearances g_map g_minimap g_satelliteMap "
                                                "g_game g_gameConfig g_client g_attachedEffects g_paperdolls");
    EXPECT_EQ(eval("table.concat(names.g_client, ' ')"),
              "setEffectAlpha setOwnSpellEffectAlpha setOtherPlayerSpellEffectAlpha setCreatureSpellEffectAlpha "
              "setBossAreaCreatureEffectAlpha setMissileAlpha");
}

} // namespace
