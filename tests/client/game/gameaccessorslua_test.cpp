/*
 * These tests read the game's state the way scripts do: an expression is evaluated in Lua and its
 * result compared as text with a constant or with what the C++ getter returns. Where a value
 * depends on the session, the test first sets the protocol, online state or version through a
 * GameStateScope. g_game, g_gameConfig and g_things are global, so several tests put back what
 * they changed. The last test instead watches the registration of the widget classes and checks
 * their order and names.
 */
#include "client/game/gameconfig.h"
#include "client/protocol/protocolgame.h"
#include "framework/luaengine/luatesting.h"
#include "framework/luafunctions.h"
#include "gamescripttest.h"
#include "support/registrationwatch.h"

#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameAccessors = GameScriptTest;

// The y coordinate grows towards the south, so a target at y 99 seen from y 100 lies north.
TEST_F(GameAccessors, DirectionsFromOnePositionToAnother)
{
    struct Case
    {
        int x, y, z;
        Mwk::Direction direction;
    };
    // The last two rows are off the exact diagonals and axes. From (100, 100), the target (140,
    // 101) is 40 across and 1 down, about 1.4 degrees from due east, so it reads as east. (102,
    // 97) is 2 across and 3 up, about 56 degrees, nearer to the diagonal at 45 than to north at
    // 90.
    for (const Case& c : {
             Case{101, 100, 7, Mwk::East},
             Case{101, 99, 7, Mwk::NorthEast},
             Case{100, 99, 7, Mwk::North},
             Case{99, 99, 7, Mwk::NorthWest},
             Case{99, 100, 7, Mwk::West},
             Case{99, 101, 7, Mwk::SouthWest},
             Case{100, 101, 7, Mwk::South},
             Case{101, 101, 7, Mwk::SouthEast},
             // Equal x and y: the angle -1 is about -57 degrees, which the sectors read as east.
             Case{100, 100, 6, Mwk::East},
             Case{140, 101, 7, Mwk::East},
             Case{102, 97, 7, Mwk::NorthEast},
         }) {
        // Doubled braces come out of the formatting as single ones, so the second table reads, for
        // example, {x = 101, y = 99, z = 7}.
        const std::string call =
            fmt::format("getDirectionFromPos({{x = 100, y = 100, z = 7}}, {{x = {}, y = {}, z = {}}})", c.x, c.y, c.z);
        EXPECT_EQ(eval(call), std::to_string(c.direction)) << call;
    }
    // With x and y equal there is no angle to measure, and -1 stands for that; it lies outside the
    // range from 0 to 2 pi.
    EXPECT_EQ(eval("getAngleFromPos({x = 100, y = 100, z = 7}, {x = 100, y = 100, z = 6})"), "-1");
    // Angles run from east through north and west, so due south is three quarters of a turn, 3 *
    // pi / 2 or 4.712389. Six decimals avoid a comparison of exact floating point values.
    EXPECT_EQ(eval("string.format('%.6f', getAngleFromPos({x = 100, y = 100, z = 7}, {x = 100, y = 101, z = 7}))"),
              fmt::format("{:.6f}", 3 * M_PI / 2));
}

TEST_F(GameAccessors, FeaturesPastTheLastBitAreRefusedAndChangeNothing)
{
    // Set through Lua and read back in C++, so both sides must mean the same bit by 136.
    run("g_game.setFeature(136, true)");
    EXPECT_TRUE(g_game.getFeature(static_cast<Mwk::GameFeature>(136)));
    for (const int feature : {0, 100, 136})
        g_game.setFeature(static_cast<Mwk::GameFeature>(feature), feature != 100);
    // This compares the whole message, including the "C++ call failed: " put before the
    // framework's own text. Both true and false are tried, as switching off an unknown number has
    // to fail too.
    EXPECT_EQ(eval("attempt(g_game.setFeature, 137, true)"), "C++ call failed: invalid bitset position");
    EXPECT_EQ(eval("attempt(g_game.setFeature, 137, false)"), "C++ call failed: invalid bitset position");
    // Only 0 and 136 may be on after the two refused calls. The check covers the whole set, so it
    // also fails if a feature was left on before the test.
    for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
        EXPECT_EQ(g_game.getFeature(static_cast<Mwk::GameFeature>(feature)), feature == 0 || feature == 136) << feature;
}

TEST_F(GameAccessors, ProtobufIsUsedFromProtocol1281WithoutFeature100)
{
    struct Case
    {
        uint16_t version;
        bool feature100;
        const char* expected;
    };
    for (const Case& c : {Case{1280, false, "false"}, Case{1280, true, "false"}, Case{1281, false, "true"},
                          Case{1281, true, "false"}}) {
        // Made inside the loop, so each case gets a scope of its own.
        GameStateScope scope;
        scope.protocolVersion(c.version);
        // Written as false too: the second case switches feature 100 on, and the third expects
        // protobuf at 1281 without it.
        g_game.setFeature(static_cast<Mwk::GameFeature>(100), c.feature100);
        EXPECT_EQ(eval("g_game.isUsingProtobuf()"), c.expected) << c.version << " " << c.feature100;
    }
}

// isLogging() is true only while there is a protocol object and the game is not yet online. The
// three checks walk through no protocol, protocol but offline, and online.
TEST_F(GameAccessors, LoggingLastsFromTheProtocolObjectUntilTheGameIsOnline)
{
    EXPECT_EQ(eval("g_game.isLogging()"), "false");
    EXPECT_EQ(eval("g_game.getProtocolGame()"), "nil");
    // Without a protocol the packet counters read 0 rather than raising an error.
    EXPECT_EQ(eval("g_game.getRecivedPacketsCount() .. ' ' .. g_game.getRecivedPacketsSize()"), "0 0");
    GameStateScope scope;
    // The session has a protocol but no local player, which shows that logging in does not depend
    // on the player.
    scope.session(std::make_shared<ProtocolGame>(), nullptr);
    EXPECT_EQ(eval("g_game.isLogging()"), "true");
    EXPECT_EQ(eval("g_game.getProtocolGame():getClassName()"), "ProtocolGame");
    EXPECT_EQ(eval("g_game.getRecivedPacketsCount() .. ' ' .. g_game.getRecivedPacketsSize()"), "0 0");
    scope.online(true);
    EXPECT_EQ(eval("g_game.isLogging()"), "false");
    EXPECT_EQ(eval("ProtocolGame.create():getClassName()"), "ProtocolGame");
}

TEST_F(GameAccessors, TheGameMastersActionsAndTheModesAsScriptsReadThem)
{
    EXPECT_EQ(eval("g_game.isGM()"), "false");
    EXPECT_EQ(eval("#g_game.getGMActions()"), "0");
    // A list with any action in it makes the player a game master for scripts, and the C++ list's
    // first entry is index 1 in Lua.
    g_game.processGMActions({7});
    EXPECT_EQ(eval("g_game.isGM()"), "true");
    EXPECT_EQ(eval("g_game.getGMActions()[1]"), "7");
    // The empty list takes the actions away again, since the global game outlives this test.
    g_game.processGMActions({});

    // The three numbers are joined into one text and compared with the game's own values, so the
    // test does not depend on which modes are the defaults.
    EXPECT_EQ(eval("g_game.getFightMode() .. g_game.getChaseMode() .. g_game.getPVPMode()"),
              fmt::format("{}{}{}", g_game.getFightMode(), g_game.getChaseMode(), g_game.getPVPMode()));
    EXPECT_EQ(eval("g_game.isSafeFight()"), g_game.isSafeFight() ? "true" : "false");
    EXPECT_EQ(eval("g_game.getOpenPvpSituations()"), "0");
    EXPECT_EQ(eval("g_game.getUnjustifiedPoints().killsMonthRemaining"), "0");
    // next() returns nil only for a table without any entry, whereas # could read 0 for a table
    // keyed by ids.
    EXPECT_EQ(eval("next(g_game.getVips())"), "nil");
    // Cancelling without a target must be harmless, and both getters then give nil.
    run("g_game.cancelAttack() g_game.cancelFollow()");
    EXPECT_EQ(eval("g_game.getAttackingCreature()"), "nil");
    EXPECT_EQ(eval("g_game.getFollowingCreature()"), "nil");
}

// The names are the loaded fonts': none before the setup's fonts are loaded, and no error either.
TEST_F(GameAccessors, FontNamesAreEmptyUntilTheFontsAreLoaded)
{
    const std::vector<std::string> getters = {"getCreatureNameFontName", "getAnimatedTextFontName",
                                              "getStaticTextFontName", "getWidgetTextFontName"};
    // The brackets make an empty name visible as "[]", and joining a nil in Lua would raise an
    // error, so this also shows that a string came back.
    for (const std::string& getter : getters)
        EXPECT_EQ(eval("'[' .. g_gameConfig." + getter + "() .. ']'"), "[]") << getter;
    // The font has to be loaded before loadFonts(), which is when the configuration takes up its
    // fonts.
    loadDemoFont();
    g_gameConfig.loadFonts();
    // The next line calls through this pointer, so the test stops here if it is empty.
    ASSERT_TRUE(g_gameConfig.getWidgetTextFont());
    const std::string loaded = g_gameConfig.getWidgetTextFont()->getName();
    EXPECT_FALSE(loaded.empty());
    EXPECT_EQ(eval("g_gameConfig.getWidgetTextFontName()"), loaded);
    // terminate() drops the fonts, and the name getter must fall back to an empty string instead
    // of reaching for the released one.
    g_gameConfig.terminate();
    EXPECT_EQ(eval("g_gameConfig.getWidgetTextFontName()"), "");
}

TEST_F(GameAccessors, ThingTypesAndTheAssetManagers)
{
    // t is a Lua global because every later eval is a separate piece of script and could not see a
    // local. The type has no loaded data, so the checks below read its defaults.
    run("t = ThingType.create()");
    EXPECT_EQ(eval("t:getRasterScale()"), "1") << "no texture records";
    EXPECT_EQ(eval("t:getId() .. ' ' .. #t:getSprites()"), "0 0");
    // The chain of or gives "false" only if none of the five answers is true, so one comparison
    // covers them all.
    EXPECT_EQ(eval("t:hasElevation() or t:isAmmo() or t:hasFloorChange() or t:isDualWield() or t:hasSkillWheelGem()"),
              "false");
    EXPECT_EQ(eval("g_things.isDatLoaded()"), "false");
    run("g_things.setHdRuntimeUpscale(true)");
    EXPECT_EQ(eval("g_things.isHdRuntimeUpscale()"), "true");
    // Switched off again because g_things is shared with the tests that follow.
    run("g_things.setHdRuntimeUpscale(false)");
    EXPECT_EQ(eval("g_sprites.getSpritesCount() .. ' ' .. g_sprites.getSprSignature()"), "0 0");
}

using WidgetRegistration = LuaTest;

// The widget classes follow the map's in their order, each with its names in order.
TEST_F(WidgetRegistration, TheWidgetClassesAreRegisteredInOrder)
{
    // The framework's functions are registered before the watch begins, so they do not show up
    // among the client's classes.
    registerFrameworkLuaFunctions();
    // The keys are the class names to record. A class that is missing here would not be noticed by
    // the order check below.
    run(R"(
        watched = {UISprite = true, UIProgressRect = true, UIProgressArc = true, UIConditionsPanel = true,
                   UIGraph = true}
    )");
    run(kRegistrationWatch);
    Client::registerLuaFunctions();
    // The watch is ended before the recorded tables made and names are read.
    run(kRegistrationUnwatch);
    // The order of creation is part of the expectation, as are the method names for each class
    // below, so moving a registration or adding a method has to be matched here.
    EXPECT_EQ(eval("table.concat(made, ' ')"), "UISprite UIProgressRect UIProgressArc UIConditionsPanel UIGraph");
    EXPECT_EQ(eval("table.concat(names.UISprite, ' ')"),
              "create setSpriteId clearSprite getSpriteId setSpriteColor hasSprite");
    EXPECT_EQ(eval("table.concat(names.UIProgressRect, ' ')"),
              "create setPercent getPercent stop setDuration start showTime showProgress getTimeElapsed getDuration");
    EXPECT_EQ(eval("table.concat(names.UIProgressArc, ' ')"),
              "create setPercent getPercent setFillColor setTrackColor setThickness setRadialInset setStartAngle "
              "setFullSpan setFillFromEnd setArcLayoutSide setArcSlotCount setArcFilledSlots setEmptyTrack "
              "setArcBorder setArcBorderColor setArcBorderWidth");
    EXPECT_EQ(eval("table.concat(names.UIConditionsPanel, ' ')"), "create");
    EXPECT_EQ(eval("table.concat(names.UIGraph, ' ')"),
              "create clear createGraph getGraphsCount addValue setCapacity setTitle setShowLabels setShowInfo "
              "setLineWidth setLineColor setInfoText setInfoLineColor setTextBackground setGraphVisible");
}

} // namespace
