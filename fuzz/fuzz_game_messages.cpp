// Reads any bytes as one frame from a game server: the first byte picks the client version, the next two the
// features that switch opcodes, the game start and the session messages' fields, the rest is the frame. The
// dispatcher must handle or report every message without crashing, whatever the server sends; the session it
// may start is reset after each frame.
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/gamefeature.h"
#include "client/luafunctions.h"
#include "framework/luafunctions.h"
#include "client/protocol/protocolgame.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"
#include "fuzzworkdir.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

constexpr std::array<uint16_t, 10> kVersions{740, 860, 1098, 1200, 1281, 1310, 1320, 1334, 1405, 1530};
constexpr std::array<Mwk::GameFeature, 16> kFeatures{
    Mwk::GamePingChain,         Mwk::GamePingAsExtendedOpcode, Mwk::GameStartOnEnterGameMessage,
    Mwk::GameSoundMessages,     Mwk::GamePreyFreeRollsWord,    Mwk::GameMessageSizeCheck,
    Mwk::GameChallengeOnLogin,  Mwk::GameLoginPacketEncryption, Mwk::GameFightModesWithoutFightMode,
    Mwk::GamePvpModeSetting,    Mwk::GameCreatureSpeedFormula, Mwk::GameNoBugReportByte,
    Mwk::GameIngameStore,       Mwk::GameTournamentPackets,    Mwk::GameDeathType,
    Mwk::GamePenalityOnDeath};

bool setUp()
{
    const std::filesystem::path work = startFuzzWorkDir("game_messages");
    g_resources.setWriteDir(work.string() + "/", true);
    g_logger.setLevel(Fw::LogFatal);
    g_lua.init();
    registerFrameworkLuaFunctions();
    registerClientLuaFunctions();
    g_dispatcher.init();
    g_gameConfig.setLastSupportedVersion(std::numeric_limits<uint16_t>::max());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size < 3) return 0;
    g_game.setClientVersion(kVersions[data[0] % kVersions.size()]);
    g_game.setProtocolVersion(g_game.getClientVersion());
    const uint16_t bits = static_cast<uint16_t>(data[1] | data[2] << 8);
    for (size_t i = 0; i < kFeatures.size(); ++i) g_game.setFeature(kFeatures[i], (bits >> i & 1) != 0);

    const auto protocol = std::make_shared<ProtocolGame>();
    const auto message = std::make_shared<InputMessage>();
    message->setHeaderSize(0);
    message->fillBuffer(data + 3, static_cast<uint16_t>(std::min<size_t>(size - 3, 60000)));
    protocol->parseMessage(message);

    g_game.resetGameStates();
    g_dispatcher.poll();
    // Lua held the protocol while it was offered each opcode.
    g_lua.collectGarbage();
    return 0;
}
