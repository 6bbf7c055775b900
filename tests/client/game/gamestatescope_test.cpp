#include "framework/stdext/exception.h"
#include "gamescripttest.h"

#include <string>

namespace {

using GameStateScopes = GameScriptTest;

// What the game answers, in one line: versions, the limit and the features a test touched.
std::string protocolState()
{
    std::string state = std::to_string(g_game.getClientVersion()) + " " + std::to_string(g_game.getProtocolVersion()) +
                        " limit " + std::to_string(g_gameConfig.getLastSupportedVersion()) + " features";
    for (const Mwk::GameFeature feature : {Mwk::GameFeature(5), Mwk::GameFeature(7), Mwk::GameFeature(136)})
        if (g_game.getFeature(feature)) state += " " + std::to_string(feature);
    return state;
}

TEST_F(GameStateScopes, PutBackTheVersionsTheFeaturesAndTheLimit)
{
    gameState().clientVersion(1000).protocolVersion(1100).features({Mwk::GameFeature(5)});
    g_gameConfig.setLastSupportedVersion(1200);
    const std::string before = protocolState();
    ASSERT_EQ(before, "1000 1100 limit 1200 features 5");

    {
        GameStateScope inner;
        inner.clientVersion(1300).protocolVersion(1310).features({Mwk::GameFeature(7), Mwk::GameFeature(136)});
        EXPECT_EQ(protocolState(), "1300 1310 limit 1310 features 7 136");
    }
    EXPECT_EQ(protocolState(), before);

    // Without a change of the client version the features are put back one by one.
    {
        GameStateScope inner;
        inner.features({Mwk::GameFeature(7)});
        g_game.disableFeature(Mwk::GameFeature(5));
        EXPECT_EQ(protocolState(), "1000 1100 limit 1200 features 7");
    }
    EXPECT_EQ(protocolState(), before);
}

TEST_F(GameStateScopes, SetTheServerBeatAndTheOnlineFlagAndPutThemBack)
{
    ASSERT_EQ(g_game.getServerBeat(), 50);
    ASSERT_FALSE(g_game.isOnline());
    {
        GameStateScope inner;
        inner.clientVersion(1100).serverBeat(200).online(true);
        EXPECT_EQ(eval("g_game.getServerBeat()"), "200");
        EXPECT_EQ(eval("tostring(g_game.isOnline())"), "true");
        // The game refuses a version change while online, as it would in a session.
        EXPECT_THROW(g_game.setClientVersion(1000), stdext::exception);
    }
    EXPECT_EQ(g_game.getServerBeat(), 50);
    EXPECT_FALSE(g_game.isOnline());
    EXPECT_EQ(g_game.getClientVersion(), 0);
}

} // namespace
