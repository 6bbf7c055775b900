#pragma once

#include "client/game-objects/attachedeffectmanager.h"
#include "client/game-objects/creaturetesting.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/paperdollmanager.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "sessiontesting.h"

#include <memory>
#include <vector>

// Only these features on, the rest off: the cases of one test share a client version, which keeps the
// features of the one before.
inline void onlyFeatures(const std::vector<Mwk::GameFeature>& features)
{
    for (int feature = 0; feature < Mwk::LastGameFeature; ++feature)
        g_game.disableFeature(static_cast<Mwk::GameFeature>(feature));
    for (const Mwk::GameFeature feature : features)
        g_game.enableFeature(feature);
}

// The readers on the creature tests' registry and map, with a session's local player ("Knight", no id yet)
// and a protocol without a connection. Registered paperdolls and attached effects go with the test.
class ReaderTest : public CreatureTest
{
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        game().clientVersion(1098).protocolVersion(1098);
        localPlayer = std::make_shared<LocalPlayer>();
        localPlayer->setName("Knight");
        g_game.setLocalPlayer(localPlayer);
        protocol = std::make_shared<ProtocolGame>();
    }
    void TearDown() override
    {
        g_attachedEffects.clear();
        g_paperdolls.clear();
        protocol.reset();
        localPlayer.reset();
        CreatureTest::TearDown();
    }

    // The protocol's version and features for one case.
    void speak(uint16_t version, const std::vector<Mwk::GameFeature>& features)
    {
        game().clientVersion(version);
        onlyFeatures(features);
    }

    std::shared_ptr<LocalPlayer> localPlayer;
    std::shared_ptr<ProtocolGame> protocol;
};
