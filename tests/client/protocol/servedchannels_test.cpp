// The demo world's chat channels against the tests' own game server: the list the server gives, a channel
// joined and a message spoken in it, as g_game's scripts see them.
#include "listtrail.h"
#include "servedworld.h"
#include "support/pollnetwork.h"

#include <string>

namespace {

using ServedChannels = ServedWorldTest;

// The client's mode of a message in a public channel.
constexpr int kChannelMode = 7;

TEST_F(ServedChannels, TheListAJoinedChannelAndAMessageInItArrive)
{
    run(gameHandlerListRecorder({"onChannelList", "onOpenChannel", "onTalk"}));
    run("g_game.requestChannels()");
    ASSERT_TRUE(awaitListTrail(1)) << "no channel list";
    EXPECT_EQ(takeListTrail(), "onChannelList([[4,Trade],[7,Help]])");

    run("g_game.joinChannel(7)");
    ASSERT_TRUE(awaitListTrail(1)) << "the channel did not open";
    EXPECT_EQ(takeListTrail(), "onOpenChannel(7 Help)");

    run("g_game.talkChannel(" + std::to_string(kChannelMode) + ", 7, 'anyone here?')");
    ASSERT_TRUE(awaitListTrail(1)) << "the message did not come back";
    EXPECT_EQ(takeListTrail(), "onTalk(Demo 0 7 anyone here? 7 nil)");
}

} // namespace
