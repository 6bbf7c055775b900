/*
 * Runs Lua snippets against the client's script functions and compares what they return with the
 * C++ side. Values cross the border in both directions: a C++ value is pushed and named as a
 * global for a script to inspect, or a script builds a table that is cast back to C++. Outfits
 * depend on the enabled game features for both directions, so the push and the cast have to happen
 * under the same feature set. Tests that change the global game or its setup directly set the
 * value back by hand before they end.
 */
#include "client/game-objects/outfitcolor.h"
#include "client/game/luavaluecasts_game.h"
#include "gamescripttest.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

// The keys of a pushed outfit, sorted, and the outfit read back from that table.
struct Pushed
{
    std::string keys;
    Outfit readBack;
};

class GameScripts : public GameScriptTest
{
protected:
    // Pushes and casts under the features enabled at the time of the call, so the caller keeps its
    // feature scope open around it. The table stays behind as the global o.
    Pushed pushAndReadBack(const Outfit& outfit)
    {
        luavalue_push(outfit);
        g_lua.setGlobal("o");
        // Lua's pairs has no fixed order, so the keys are sorted before joining; otherwise the
        // text could not be compared.
        const std::string keys = eval("(function() local k = {} for key in pairs(o) do k[#k + 1] = key end "
                                      "table.sort(k) return table.concat(k, ' ') end)()");
        // Setting the global took the table off the stack, so it is fetched again for the cast.
        // The cast reads it in place, which is why a pop follows.
        g_lua.getGlobal("o");
        // What the features leave out keeps the value of the outfit it is read into.
        Outfit readBack;
        readBack.setShader("kept");
        readBack.setMount(9);
        luavalue_cast(-1, readBack);
        g_lua.pop();
        return {keys, readBack};
    }

    Color globalColor(const char* name)
    {
        g_lua.getGlobal(name);
        return g_lua.popAs<Color>();
    }
};

TEST_F(GameScripts, GlobalFunctionsOfPositionsAndOutfits)
{
    // y grows southwards: one step right and one step up, from 100 to 99, is north-east.
    EXPECT_EQ(eval("getDirectionFromPos({x = 100, y = 100, z = 7}, {x = 101, y = 99, z = 7})"),
              std::to_string(Mwk::NorthEast));
    // Equal positions still give a direction, East, rather than an error.
    EXPECT_EQ(eval("getDirectionFromPos({x = 100, y = 100, z = 7}, {x = 100, y = 100, z = 7})"),
              std::to_string(Mwk::East));
    EXPECT_EQ(eval("getAngleFromPos({x = 5, y = 5, z = 7}, {x = 5, y = 5, z = 6})"), "-1");
    // One step south is three quarters of a full turn. Both sides are formatted to six decimals,
    // so the last digits of the floating-point result do not matter.
    EXPECT_EQ(eval("string.format('%.6f', getAngleFromPos({x = 5, y = 5, z = 7}, {x = 5, y = 6, z = 7}))"),
              fmt::format("{:.6f}", 3 * M_PI / 2));
    // A colour comes back in the framework's colour form; 133 and above are white.
    run("c = getOutfitColor(77) w = getOutfitColor(500)");
    EXPECT_EQ(globalColor("c"), getOutfitColor(77));
    EXPECT_EQ(globalColor("w"), Color::white);
    // Numbers are not positions: the call is refused before it reaches the native function.
    EXPECT_NE(eval("attempt(getAngleFromPos, 1, 2)").find("Position"), std::string::npos)
        << eval("attempt(getAngleFromPos, 1, 2)");
}

TEST_F(GameScripts, TheGameAndSetupFunctionsOfTheSessionState)
{
    gameState().serverBeat(75);
    EXPECT_EQ(eval("g_game.getServerBeat()"), "75");
    EXPECT_EQ(eval("tostring(g_game.isOnline())"), "false");
    EXPECT_EQ(eval("g_game.getWalkMaxSteps()"), "1");
    run("g_game.setWalkMaxSteps(3)");
    EXPECT_EQ(g_game.getWalkMaxSteps(), 3);
    // g_game outlives the test, so the step count goes back to 1, the value checked above, before
    // other tests read it.
    g_game.setWalkMaxSteps(1);
    run("g_game.enableTileThingLuaCallback(true)");
    EXPECT_TRUE(g_game.isTileThingLuaCallbackEnabled());
    EXPECT_EQ(eval("tostring(g_game.isTileThingLuaCallbackEnabled())"), "true");
    g_game.enableTileThingLuaCallback(false);

    EXPECT_EQ(eval("g_gameConfig.getSpriteSize()"), "32");
    EXPECT_EQ(eval("g_gameConfig.getShieldBlinkTicks()"), "500");
    EXPECT_EQ(eval("g_gameConfig.getWidgetTextFontName()"), "") << "the fonts are not loaded";
    run("g_gameConfig.setStabilizeCameraOnWalk(true)");
    EXPECT_TRUE(g_gameConfig.isStabilizeCameraOnWalk());
    g_gameConfig.setStabilizeCameraOnWalk(false);
    EXPECT_EQ(eval("tostring(g_gameConfig.isExtendedViewUI())"), "false");
}

TEST_F(GameScripts, OutfitsCarryTheKeysOfTheirFeatures)
{
    // Each optional part gets a value that differs from what the read-back outfit starts with,
    // such as mount 368 against 9, so a part that was left out cannot pass for one that was
    // carried.
    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(128);
    outfit.setAuxId(3);
    outfit.setAddons(2);
    outfit.setHead(10);
    outfit.setBody(20);
    outfit.setLegs(30);
    outfit.setFeet(40);
    outfit.setMount(368);
    outfit.setFamiliar(900);
    outfit.setWings(4);
    outfit.setEffect(5);
    outfit.setAura(6);
    outfit.setShader("Outfit - Glow");

    // The keys present without any feature, in sorted order. Only addons sorts before all of them
    // and can simply be put in front; mount or familiar falls in the middle, so those cases are
    // written out.
    const std::string base = "auxType body feet head legs type";
    struct Case
    {
        std::vector<Mwk::GameFeature> features;
        std::string keys;
    };
    const std::vector<Case> cases = {
        {{}, base},
        {{Mwk::GameFeature(44)}, "addons " + base},
        {{Mwk::GameFeature(12)}, "auxType body feet head legs mount type"},
        {{Mwk::GameFeature(123)}, "auxType body familiar feet head legs type"},
        {{Mwk::GameFeature(118)}, "auras auxType body effects feet head legs shaders type wings"},
        {{Mwk::GameFeature(44), Mwk::GameFeature(12), Mwk::GameFeature(123), Mwk::GameFeature(118)},
         "addons auras auxType body effects familiar feet head legs mount shaders type wings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new scope for each case takes its features back at the end of the loop body; without
        // it the features of one case would add keys to the next.
        GameStateScope scope;
        for (const Mwk::GameFeature feature : c.features)
            g_game.enableFeature(feature);
        const Pushed pushed = pushAndReadBack(outfit);
        EXPECT_EQ(pushed.keys, c.keys);

        const Outfit& back = pushed.readBack;
        EXPECT_EQ(back.getId(), 128);
        EXPECT_EQ(back.getAuxId(), 3);
        EXPECT_EQ(back.getBody(), 20);
        // Compares the derived colour and not the number 40, so the cast must have updated the
        // colour as well.
        EXPECT_EQ(back.getFeetColor(), getOutfitColor(40));
        // Asks the game rather than the case's list, so the expectations below follow the features
        // really in force; it has to run inside the scope.
        const auto on = [&](int feature) { return g_game.getFeature(Mwk::GameFeature(feature)); };
        EXPECT_EQ(back.getAddons(), on(44) ? 2 : 0);
        EXPECT_EQ(back.getMount(), on(12) ? 368 : 9);
        EXPECT_EQ(back.getFamiliar(), on(123) ? 900 : 0);
        // One feature governs all three: 4 + 5 + 6 = 15 with it, 0 without it. Losing a single one
        // would change the sum.
        EXPECT_EQ(back.getWings() + back.getEffect() + back.getAura(), on(118) ? 15 : 0);
        EXPECT_EQ(back.getShader(), on(118) ? "Outfit - Glow" : "kept");
    }
}

TEST_F(GameScripts, LightsAndPositionsBackAndForth)
{
    // The intensity comes first in the braces and the colour second; two different numbers reveal
    // a swap.
    luavalue_push(Light{7, 180});
    g_lua.setGlobal("l");
    EXPECT_EQ(eval("l.intensity .. ' ' .. l.color"), "7 180");
    g_lua.getGlobal("l");
    EXPECT_EQ(g_lua.popAs<Light>(), (Light{7, 180}));

    run("p = {x = 65534, y = 0, z = 15}");
    g_lua.getGlobal("p");
    const Position position = g_lua.popAs<Position>();
    EXPECT_EQ(position, (Position{65534, 0, 15}));
    luavalue_push(position);
    g_lua.setGlobal("q");
    EXPECT_EQ(eval("q.x .. ' ' .. q.y .. ' ' .. q.z"), "65534 0 15");
}

} // namespace
