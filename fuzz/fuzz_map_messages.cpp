// Reads any bytes as one frame of the server's map messages: the first byte picks the client and protocol
// version, the second switches the features the map's parsers ask, the rest is the frame. The map is centred
// with the usual aware range and the registry holds grounds, stacks, plain items, creature looks, effects and
// missiles, so descriptions reach their tiles. Nothing may crash; the map and the session are reset after each
// input.
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "fuzzgamesession.h"
#include "support/thingtypepeer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr std::array<uint16_t, 9> kVersions{740, 750, 1098, 1202, 1203, 1300, 1319, 1320, 1405};
constexpr std::array<Mwk::GameFeature, 8> kFeatures{
    Mwk::GameEnvironmentEffect, Mwk::GameMagicEffectU16, Mwk::GameMapMovePosition,          Mwk::GameDistanceEffectU16,
    Mwk::GameSoundMessages,     Mwk::GameWideEffectIds,  Mwk::GameTileAddThingWithStackpos, Mwk::GameEffectSourceByte};
const Position kCentre{100, 100, 7};

bool setUp()
{
    startFuzzGameSession("map_messages");
    g_map.init();
    g_things.init();
    // Item 1 is a ground, 2 a stack, 3 to 30 plain.
    ThingTypeManagerPeer::fill(ThingCategoryItem, 31, [](ThingTypePeer& peer, uint16_t id) {
        peer.layout({1, 1}, 1, 1, 1, 1, 1);
        if (id == 1) peer.flags(bits({ThingFlagAttrGround}));
        if (id == 2) peer.flags(bits({ThingFlagAttrStackable}));
    });
    const auto drawable = [](ThingTypePeer& peer, uint16_t) { peer.layout({1, 1}, 1, 1, 1, 1, 1); };
    ThingTypeManagerPeer::fill(ThingCategoryCreature, 4, drawable);
    ThingTypeManagerPeer::fill(ThingCategoryEffect, 10, drawable);
    ThingTypeManagerPeer::fill(ThingCategoryMissile, 10, drawable);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size < 2) return 0;
    speakFuzzedVersion(kVersions, data[0], kFeatures, data[1]);
    // The game stays unstarted: the frames are about the map.
    g_game.enableFeature(Mwk::GameStartOnEnterGameMessage);
    const auto localPlayer = std::make_shared<LocalPlayer>();
    localPlayer->setName("Knight");
    g_game.setLocalPlayer(localPlayer);
    g_map.setAwareRange({8, 6, 9, 7});
    g_map.setCentralPosition(kCentre);
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->parseMessage(fuzzedFrame(data + 2, size - 2));

    g_map.clean();
    g_game.setLocalPlayer(nullptr);
    g_game.resetGameStates();
    g_dispatcher.poll();
    g_lua.collectGarbage();
    return 0;
}
