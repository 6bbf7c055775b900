#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "gamescripttest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

struct SetupValue
{
    const char* name;
    std::function<int(const GameConfig&)> read;
    int expected;
};

TEST(GameSetup, StartsWithTheBuiltInValues)
{
    const GameConfig config;
    const std::vector<SetupValue> values = {
        {"sprite size", &GameConfig::getSpriteSize, 32},
        {"last supported version", &GameConfig::getLastSupportedVersion, 1},
        {"max z", &GameConfig::getMapMaxZ, 15},
        {"max elevation", &GameConfig::getTileMaxElevation, 24},
        {"max things", &GameConfig::getTileMaxThings, 10},
        {"static duration per character", &GameConfig::getStaticDurationPerCharacter, 60},
        {"min static text duration", &GameConfig::getMinStaticTextDuration, 3000},
    };
    for (const SetupValue& value : values)
        EXPECT_EQ(value.read(config), value.expected) << value.name;
}

TEST(GameStandIn, StartsOfflineWithoutASessionOrAProtocol)
{
    Game game;
    EXPECT_FALSE(game.isOnline());
    EXPECT_EQ(game.getClientVersion(), 0);
    EXPECT_EQ(game.getProtocolVersion(), 0);
    EXPECT_EQ(game.getServerBeat(), 50);
    EXPECT_EQ(game.getWorldName(), "");
    EXPECT_EQ(game.getLocalPlayer(), nullptr);
    EXPECT_EQ(game.getContainer(0), nullptr);
    EXPECT_FALSE(game.isTileThingLuaCallbackEnabled());
    game.enableTileThingLuaCallback(true);
    EXPECT_TRUE(game.isTileThingLuaCallbackEnabled());
    game.enableTileThingLuaCallback(false);
    EXPECT_FALSE(game.isTileThingLuaCallbackEnabled());
}

using GameSetupScripts = GameScriptTest;

TEST_F(GameSetupScripts, ScriptsReadTheSpriteSizeAndRaiseTheLastSupportedVersion)
{
    EXPECT_EQ(eval("g_gameConfig.getSpriteSize()"), "32");
    run("g_gameConfig.setLastSupportedVersion(1412)");
    EXPECT_EQ(g_gameConfig.getLastSupportedVersion(), 1412);
}

} // namespace
