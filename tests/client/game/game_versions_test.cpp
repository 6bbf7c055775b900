/*
 * These tests set client and protocol versions and switch numbered features in the global g_game,
 * mostly through Lua, and check what is accepted, announced, cleared or refused. They then check
 * values that depend on this state: the use of protobuf assets, the message mode numbers and the
 * system code. The version limit in g_gameConfig and the feature bits carry over from one step to
 * the next, so each table case first builds its own starting state. Errors are caught by the
 * script's attempt and compared as text.
 */
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "framework/stdext/exception.h"
#include "gamescripttest.h"
#include "support/contains.h"

#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

// The enabled feature numbers as the game holds them, joined with spaces.
std::string enabledFeatures()
{
    // The separator is added only once something is in the string, so an empty set gives "" and
    // features 3 and 136 give "3 136", the same form as the Lua function below.
    std::string on;
    // LastGameFeature is one past the highest number, 136, so the loop must stop before it; asking
    // for 137 raises an error.
    for (int feature = 0; feature < Mwk::LastGameFeature; ++feature) {
        if (!g_game.getFeature(static_cast<Mwk::GameFeature>(feature))) continue;
        if (!on.empty()) on += ' ';
        on += std::to_string(feature);
    }
    return on;
}

class GameVersions : public GameScriptTest
{
protected:
    void SetUp() override
    {
        GameScriptTest::SetUp();
        // The Lua twin of the C++ helper reads the same bits through the script binding. Its loop
        // bound 136 is inclusive and has to move together with LastGameFeature.
        run(R"(
            function enabledFeatures()
                local on = {}
                for feature = 0, 136 do
                    if g_game.getFeature(feature) then on[#on + 1] = feature end
                end
                return table.concat(on, ' ')
            end
        )");
    }
};

struct VersionCase
{
    const char* setter; // "Client" or "Protocol"
    int lastSupported;
    // The version set while the limit is still wide open, from which the tested change starts.
    int before;
    int version;
    const char* error; // empty when the version is taken
    // The version read back afterwards; after a refusal it equals before.
    int after;
    // Features 3 and 136 are on before the attempt, so "3 136" means they were kept and "" that
    // the change cleared them.
    const char* featuresAfter;
};

TEST_F(GameVersions, VersionsInsideTheSupportedRangeAreTakenAndOthersRefused)
{
    // The rows stand at the edges of the range: 739 is refused and 740 taken, and with the limit
    // at 1400, 1400 is taken and 1401 refused. Version 0 is taken whatever the limit, even with
    // the limit at 1. An accepted change of the client version empties the feature set, while a
    // protocol version leaves it alone.
    const std::vector<VersionCase> cases = {
        {"Client", 1, 0, 740, "Client version 740 not supported", 0, "3 136"},
        {"Client", 1, 1000, 0, "", 0, ""},
        {"Client", 1400, 0, 739, "Client version 739 not supported", 0, "3 136"},
        {"Client", 1400, 0, 740, "", 740, ""},
        {"Client", 1400, 0, 1400, "", 1400, ""},
        {"Client", 1400, 0, 1401, "Client version 1401 not supported", 0, "3 136"},
        {"Client", 1400, 1000, 65535, "Client version 65535 not supported", 1000, "3 136"},
        // The same version is no change, even above a limit lowered since.
        {"Client", 1, 1000, 1000, "", 1000, "3 136"},
        {"Client", 65535, 740, 65535, "", 65535, ""},
        {"Protocol", 1, 0, 740, "Protocol version 740 not supported", 0, "3 136"},
        {"Protocol", 1, 1000, 0, "", 0, "3 136"},
        {"Protocol", 1400, 0, 739, "Protocol version 739 not supported", 0, "3 136"},
        {"Protocol", 1400, 0, 740, "", 740, "3 136"},
        {"Protocol", 1400, 0, 1400, "", 1400, "3 136"},
        {"Protocol", 1400, 1000, 1401, "Protocol version 1401 not supported", 1000, "3 136"},
        {"Protocol", 1, 1000, 1000, "", 1000, "3 136"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(fmt::format("set{}Version({}) from {} with the limit at {}", c.setter, c.version, c.before,
                                 c.lastSupported));
        // The order matters. The limit is opened to 65535 first so that any starting version is
        // taken, the features are enabled after the starting version because a client version
        // change would clear them, and the limit under test is set last, just before the attempt.
        // {0} is used twice, so setter and getter names stay in step.
        run(fmt::format(R"(
            g_gameConfig.setLastSupportedVersion(65535)
            g_game.set{0}Version({1})
            g_game.enableFeature(3)
            g_game.enableFeature(136)
            g_gameConfig.setLastSupportedVersion({2})
            result = attempt(g_game.set{0}Version, {3})
        )",
                        c.setter, c.before, c.lastSupported, c.version));
        const std::string result = eval("result");
        // The error text is searched for rather than compared whole, because the caught message
        // may carry a prefix. An attempt that succeeds without returning a value gives "ok".
        if (*c.error)
            EXPECT_TRUE(contains(result, c.error)) << result;
        else
            EXPECT_EQ(result, "ok");
        EXPECT_EQ(eval(fmt::format("g_game.get{}Version()", c.setter)), std::to_string(c.after));
        EXPECT_EQ(eval("enabledFeatures()"), c.featuresAfter);
    }
}

// Setting the present version again neither calls the handler nor clears the features, and a
// refused version does neither of these as well.
TEST_F(GameVersions, OnlyAChangedVersionIsAnnouncedAndOnlyTheClientVersionClearsTheFeatures)
{
    run(R"(
        function g_game.onClientVersionChange(version) table.insert(trail, 'client ' .. version) end
        function g_game.onProtocolVersionChange(version) table.insert(trail, 'protocol ' .. version) end
        g_gameConfig.setLastSupportedVersion(1400)
        g_game.setClientVersion(1000)
        g_game.enableFeature(7)
        g_game.setClientVersion(1000)
        table.insert(trail, 'again ' .. enabledFeatures())
        g_game.setClientVersion(1100)
        table.insert(trail, 'changed ' .. enabledFeatures())
        g_game.enableFeature(9)
        g_game.setProtocolVersion(1100)
        g_game.setProtocolVersion(1100)
        attempt(g_game.setClientVersion, 1401)
        attempt(g_game.setProtocolVersion, 1401)
        table.insert(trail, 'protocol kept ' .. enabledFeatures())
    )");
    // The two spaces after "changed" are right: the feature list is empty there, and the trail
    // adds its own space between entries. Nothing stands between "protocol 1100" and "protocol
    // kept 9", so neither the repeated version nor the two attempts at 1401 were announced.
    EXPECT_EQ(trail(), "client 1000 again 7 client 1100 changed  protocol 1100 protocol kept 9");
    EXPECT_EQ(g_game.getClientVersion(), 1100);
    EXPECT_EQ(g_game.getProtocolVersion(), 1100);
}

struct FeatureCase
{
    // Lua statements that become the body of a function; a return among them makes its value the
    // result in place of "ok".
    const char* calls;
    const char* result;
    const char* enabled;
};

TEST_F(GameVersions, EachFeatureIsOneBitAndNumbersBeyondTheSetAreRefused)
{
    // 63 and 64, and 127 and 128, lie on either side of multiples of 64, where a set kept in
    // 64-bit words moves to its next word. 136 is the last number taken and 137 the first refused.
    // The row that enables 136 and then disables 137 shows that a refused call leaves earlier bits
    // alone.
    const std::vector<FeatureCase> cases = {
        {"g_game.enableFeature(0)", "ok", "0"},
        {"g_game.enableFeature(63)", "ok", "63"},
        {"g_game.enableFeature(64)", "ok", "64"},
        {"g_game.enableFeature(127)", "ok", "127"},
        {"g_game.enableFeature(128)", "ok", "128"},
        {"g_game.enableFeature(136)", "ok", "136"},
        {"g_game.setFeature(100, true)", "ok", "100"},
        {"g_game.enableFeature(64) g_game.disableFeature(64)", "ok", ""},
        {"g_game.enableFeature(65) g_game.setFeature(65, false)", "ok", ""},
        {"g_game.enableFeature(18) return g_game.getFeature(18)", "true", "18"},
        {"return g_game.getFeature(17)", "false", ""},
        {"g_game.enableFeature(137)", "invalid bitset position", ""},
        {"g_game.enableFeature(136) g_game.disableFeature(137)", "invalid bitset position", "136"},
        {"g_game.setFeature(200, true)", "invalid bitset position", ""},
        {"return g_game.getFeature(137)", "invalid bitset position", ""},
        {"return g_game.getFeature(255)", "invalid bitset position", ""},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.calls);
        // The bits outlive a case, so all 137 are switched off before the next one.
        run("for feature = 0, 136 do g_game.disableFeature(feature) end");
        run(fmt::format("result = attempt(function() {} end)", c.calls));
        const std::string result = eval("result");
        // The conversion to std::string makes this a comparison of text; two char pointers would
        // be compared by address.
        if (std::string(c.result) == "invalid bitset position")
            EXPECT_TRUE(contains(result, c.result)) << result;
        else
            EXPECT_EQ(result, c.result);
        EXPECT_EQ(eval("enabledFeatures()"), c.enabled);
        EXPECT_EQ(enabledFeatures(), c.enabled) << "the bit the game's own code reads";
    }
}

TEST_F(GameVersions, AFeatureBeyondTheSetIsTheFrameworksOwnError)
{
    // A foreign exception would escape a network completion handler; the framework's reaches the script.
    EXPECT_THROW(g_game.getFeature(static_cast<Mwk::GameFeature>(137)), stdext::exception);
    // The setter has to refuse as the getter does, here with 255, the largest number a byte holds.
    EXPECT_THROW(g_game.setFeature(static_cast<Mwk::GameFeature>(255), true), stdext::exception);
}

// Both conditions count: the protocol version must be at least 1281 and feature 100 must be off.
// Thus 1280 gives false, 1281 gives true, and 1281 with feature 100 gives false again.
TEST_F(GameVersions, ProtobufAssetsFromProtocolVersion1281UnlessFeature100)
{
    const struct
    {
        int protocolVersion;
        bool feature100;
        const char* usingProtobuf;
    } cases[] = {{1280, false, "false"}, {1281, false, "true"}, {1281, true, "false"}, {1400, false, "true"},
                 {0, false, "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("protocol version {}, feature 100 {}", c.protocolVersion, c.feature100));
        // Feature 100 is written in every case, also as false, since a new protocol version does
        // not clear the one left on by the case before. The formatted bool reads true or false,
        // which Lua takes as it is.
        run(fmt::format(R"(
            g_gameConfig.setLastSupportedVersion(1400)
            g_game.setProtocolVersion({})
            g_game.setFeature(100, {})
        )",
                        c.protocolVersion, c.feature100));
        EXPECT_EQ(eval("g_game.isUsingProtobuf()"), c.usingProtobuf);
    }
}

// The translation is a static function, so its table is shared and follows the last version set.
// Mode 19 becomes 21 at 1055, stays 19 at 1000 and becomes 255 at version 0.
TEST_F(GameVersions, ANewProtocolVersionBringsItsMessageModes)
{
    run("g_gameConfig.setLastSupportedVersion(1400) g_game.setProtocolVersion(1055)");
    EXPECT_EQ(ProtocolGame::translateMessageModeToServer(19), 21);
    run("g_game.setProtocolVersion(1000)");
    EXPECT_EQ(ProtocolGame::translateMessageModeToServer(19), 19);
    run("g_game.setProtocolVersion(0)");
    EXPECT_EQ(ProtocolGame::translateMessageModeToServer(19), 255);
}

TEST_F(GameVersions, TheLoginNamesTheCustomSystemOrTheCodeOfThisOne)
{
    EXPECT_EQ(eval("g_game.getOs()"), "10") << "neither Windows nor macOS";
    run("g_game.setCustomOs(2)");
    EXPECT_EQ(eval("g_game.getOs()"), "2");
    // 0 takes the custom value away, so the platform's own code 10 shows again. It also keeps the
    // custom value from reaching later tests through the global game.
    run("g_game.setCustomOs(0)");
    EXPECT_EQ(eval("g_game.getOs()"), "10");
}

} // namespace
