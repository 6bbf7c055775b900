// Reads any bytes as one frame from a game server: the first byte picks the client version, the next two the
// features that switch opcodes, the game start and the session messages' fields, the rest is the frame. The
// dispatcher must handle or report every message without crashing, whatever the server sends; the session it
// may start is reset after each frame.
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "fuzzgamesession.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr std::array<uint16_t, 10> kVersions{740, 860, 1098, 1200, 1281, 1310, 1320, 1334, 1405, 1530};
constexpr std::array<Mwk::GameFeature, 16> kFeatures{
    Mwk::GamePingChain,        Mwk::GamePingAsExtendedOpcode,  Mwk::GameStartOnEnterGameMessage,
    Mwk::GameSoundMessages,    Mwk::GamePreyFreeRollsWord,     Mwk::GameMessageSizeCheck,
    Mwk::GameChallengeOnLogin, Mwk::GameLoginPacketEncryption, Mwk::GameFightModesWithoutFightMode,
    Mwk::GamePvpModeSetting,   Mwk::GameCreatureSpeedFormula,  Mwk::GameNoBugReportByte,
    Mwk::GameIngameStore,      Mwk::GameTournamentPackets,     Mwk::GameDeathType,
    Mwk::GamePenalityOnDeath};

bool setUp()
{
    startFuzzGameSession("game_messages");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size < 3) return 0;
    speakFuzzedVersion(kVersions, data[0], kFeatures, static_cast<uint32_t>(data[1] | data[2] << 8));
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = fuzzedFrame(data + 3, size - 3);
    protocol->parseMessage(message);

    g_game.resetGameStates();
    g_dispatcher.poll();
    // Lua held the protocol while it was offered each opcode.
    g_lua.collectGarbage();
    return 0;
}
