/*
 * Pins down the values that the game and its setup hold before anything has been loaded or
 * connected. The first two tests build their own Game and GameConfig, so changes other tests make
 * to the globals cannot reach them. The last one goes through the script API and therefore works
 * on the global setup.
 */
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "gamescripttest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the table below: a label for the failure message, a way to read the value and the
// number expected.
struct SetupValue
{
    const char* name;
    // Holds either a pointer to a getter or a lambda, called with the setup. Results are converted
    // to int, so a flag that is on is expected as 1.
    std::function<int(const GameConfig&)> read;
    int expected;
};

TEST(GameSetup, StartsWithTheBuiltInValues)
{
    const GameConfig config;
    // Values that are no plain int go through a lambda: the viewport is split into width and
    // height, and the diagonal walk speed is multiplied by ten, so 3.0 is expected as 30 and a
    // first decimal would not be lost in the cast.
    const std::vector<SetupValue> values = {
        {"sprite size", &GameConfig::getSpriteSize, 32},
        {"last supported version", &GameConfig::getLastSupportedVersion, 1},
        {"max z", &GameConfig::getMapMaxZ, 15},
        {"max elevation", &GameConfig::getTileMaxElevation, 24},
        {"max things", &GameConfig::getTileMaxThings, 10},
        {"static duration per character", &GameConfig::getStaticDurationPerCharacter, 60},
        {"min static text duration", &GameConfig::getMinStaticTextDuration, 3000},
        {"viewport width", [](const GameConfig& c) { return c.getMapViewPort().width(); }, 8},
        {"viewport height", [](const GameConfig& c) { return c.getMapViewPort().height(); }, 6},
        {"sea floor", &GameConfig::getMapSeaFloor, 7},
        {"aware underground floor range", &GameConfig::getMapAwareUndergroundFloorRange, 2},
        {"transparent floor view range", &GameConfig::getTileTransparentFloorViewRange, 2},
        {"force new walking formula", &GameConfig::isForcingNewWalkingFormula, 1},
        {"use crop size for UI draw", &GameConfig::isUseCropSizeForUIDraw, 1},
        {"shield blink ticks", &GameConfig::getShieldBlinkTicks, 500},
        {"volatile square duration", &GameConfig::getVolatileSquareDuration, 1000},
        {"invisible ticks per frame", &GameConfig::getInvisibleTicksPerFrame, 500},
        {"item ticks per frame", &GameConfig::getItemTicksPerFrame, 500},
        {"effect ticks per frame", &GameConfig::getEffectTicksPerFrame, 75},
        {"missile ticks per frame", &GameConfig::getMissileTicksPerFrame, 75},
        {"animated text duration", &GameConfig::getAnimatedTextDuration, 1000},
        {"diagonal walk speed",
         [](const GameConfig& c) { return static_cast<int>(c.getCreatureDiagonalWalkSpeed() * 10); }, 30},
    };
    // All rows are checked even after a failure, and the label tells which one was wrong.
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
    // Without a session the lookups answer with null, so callers have to check before they use the
    // result.
    EXPECT_EQ(game.getLocalPlayer(), nullptr);
    EXPECT_EQ(game.getContainer(0), nullptr);
    EXPECT_FALSE(game.isTileThingLuaCallbackEnabled());
    EXPECT_EQ(game.getFightMode(), 2);
    EXPECT_EQ(game.getChaseMode(), 0);
    EXPECT_TRUE(game.isSafeFight());
    EXPECT_EQ(game.getWalkMaxSteps(), 1);
    EXPECT_EQ(game.getPingDelay(), 1000);
    EXPECT_EQ(game.getPing(), -1);
    EXPECT_FALSE(game.getNextTalkAim().isValid());
    EXPECT_FALSE(game.isGM());
    EXPECT_EQ(game.getUnjustifiedPoints(), UnjustifiedPoints{});
    // Switched on and off again, since the check above only shows that it starts off.
    game.enableTileThingLuaCallback(true);
    EXPECT_TRUE(game.isTileThingLuaCallbackEnabled());
    game.enableTileThingLuaCallback(false);
    EXPECT_FALSE(game.isTileThingLuaCallbackEnabled());
}

using GameSetupScripts = GameScriptTest;

TEST_F(GameSetupScripts, ScriptsReadTheSpriteSizeAndRaiseTheLastSupportedVersion)
{
    EXPECT_EQ(eval("g_gameConfig.getSpriteSize()"), "32");
    // Set from Lua but read from C++ below, which shows that the script function changes the same
    // global setup the client uses.
    run("g_gameConfig.setLastSupportedVersion(1412)");
    EXPECT_EQ(g_gameConfig.getLastSupportedVersion(), 1412);
}

} // namespace
