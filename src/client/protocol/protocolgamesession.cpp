/*
 * Reads the server's session messages, from login and entering the game to pings, death, errors
 * and feature switches, and passes the results to g_game, the local player or Lua. Handlers have
 * to take exactly the bytes that the client version and features call for, even those they
 * discard, or later reads in the message would be shifted. Features switched by parseFeatures
 * therefore change how later messages are read. m_gameStarted keeps the game start from being
 * repeated.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/localplayer.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/net/inputmessage.h"

#include <string>
#include <vector>

namespace {

constexpr uint8_t kExtendedOpcodesOn = 0;
constexpr uint8_t kExtendedPingBack = 2;

// How many GM action flags the version sends.
int gmActionCount(uint16_t clientVersion)
{
    // Version 839 gives 32, 840 to 849 give 23, and 850 onwards gives 20.
    if (clientVersion < 840) return 32;
    if (clientVersion < 850) return 23;
    return 20;
}

} // namespace

void ProtocolGame::parsePendingGame(const std::shared_ptr<InputMessage>&)
{
    g_game.processPendingGame();
}

void ProtocolGame::parseGMActions(const std::shared_ptr<InputMessage>& message)
{
    // From version 1200 a string takes the place of the flags. It is read only to move past it,
    // and g_game is not told.
    if (g_game.getClientVersion() >= 1200) {
        message->getString();
        return;
    }
    // The vector's size sets how many bytes the loop reads, one for each flag.
    std::vector<uint8_t> actions(static_cast<size_t>(gmActionCount(g_game.getClientVersion())));
    for (uint8_t& action : actions)
        action = message->getU8();
    g_game.processGMActions(actions);
}

void ProtocolGame::parseEnterGame(const std::shared_ptr<InputMessage>&)
{
    g_game.processEnterGame();
    // The handler may have ended the session; the start belongs to a live one.
    if (m_gameStarted || isDisconnected()) return;
    // Set before the call, so code run by processGameStart already sees the game as started. While
    // it stays set, a repeated message runs processEnterGame but not the start.
    m_gameStarted = true;
    g_game.processGameStart();
}

void ProtocolGame::parseUpdateNeeded(const std::shared_ptr<InputMessage>& message)
{
    g_game.processUpdateNeeded(message->getString());
}

void ProtocolGame::parseLoginError(const std::shared_ptr<InputMessage>& message)
{
    const std::string error = message->getString();
    // The size test allows for a message that ends with the text, where another read would run
    // past the end.
    if (g_game.getClientVersion() >= 1523 && message->getUnreadSize() > 0) message->getU8();
    g_game.processLoginError(error);
}

void ProtocolGame::parseLoginAdvice(const std::shared_ptr<InputMessage>& message)
{
    g_game.processLoginAdvice(message->getString());
}

void ProtocolGame::parseLoginWait(const std::shared_ptr<InputMessage>& message)
{
    // The two reads are separate statements because C++ does not fix the order in which function
    // arguments are evaluated, and the text comes first on the wire. The three doubles in
    // parseLogin are read one by one for the same reason.
    const std::string text = message->getString();
    const uint8_t seconds = message->getU8();
    g_game.processLoginWait(text, seconds);
}

void ProtocolGame::parseLogin(const std::shared_ptr<InputMessage>& message)
{
    const uint32_t playerId = message->getU32();
    const uint16_t serverBeat = message->getU16();
    if (g_game.getFeature(Mwk::GameCreatureSpeedFormula)) {
        const double a = message->getDouble();
        const double b = message->getDouble();
        const double c = message->getDouble();
        Creature::setSpeedFormula(a, b, c);
    }
    bool canReportBugs = false;
    // With this feature on the byte is not in the message, so bug reporting is set to off at
    // login, and parseBugReport can still change it.
    if (!g_game.getFeature(Mwk::GameNoBugReportByte)) canReportBugs = message->getU8() != 0;
    if (g_game.getClientVersion() >= 1054) message->getU8();
    if (g_game.getClientVersion() >= 1058) g_game.setExpertPvpMode(message->getU8() != 0 ? 1 : 0);
    if (g_game.getFeature(Mwk::GameIngameStore)) {
        const std::string storeUrl = message->getString();
        const uint16_t packageSize = message->getU16();
        g_lua.callGlobalField("g_game", "onStoreInit", storeUrl, packageSize);
        // The Lua callback may have closed the connection. Leaving here skips processLogin and the
        // id, server beat and bug report settings, which are held in locals until the whole
        // message has been read.
        if (isDisconnected()) return;
    }
    if (g_game.getClientVersion() >= 1281) {
        g_game.setExivaOptionsAllowed(message->getU8() != 0);
        if (g_game.getFeature(Mwk::GameTournamentPackets)) message->getU8();
    }
    if (m_localPlayer) m_localPlayer->setId(playerId);
    g_game.setServerBeat(serverBeat);
    g_game.setCanReportBugs(canReportBugs);
    g_game.processLogin();
}

void ProtocolGame::parseSessionEnd(const std::shared_ptr<InputMessage>& message)
{
    g_game.processSessionEnd(message->getU8());
}

void ProtocolGame::parseStoreFlags(const std::shared_ptr<InputMessage>& message)
{
    // Both bytes are read only to move past them.
    message->getU8();
    message->getU8();
}

void ProtocolGame::parseBugReport(const std::shared_ptr<InputMessage>& message)
{
    g_game.setCanReportBugs(message->getU8() != 0);
}

void ProtocolGame::parseMultiOfflineTrainingDialog(const std::shared_ptr<InputMessage>&)
{
    if (m_localPlayer) m_localPlayer->openMultiOfflineTrainingDialog();
}

void ProtocolGame::parsePing(const std::shared_ptr<InputMessage>&)
{
    g_game.processPing();
}

void ProtocolGame::parsePingBack(const std::shared_ptr<InputMessage>&)
{
    g_game.processPingBack();
}

void ProtocolGame::parseDeath(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t deathType = g_game.getFeature(Mwk::GameDeathType) ? message->getU8() : 0;
    // The byte is read only when the feature is on and the death type is 0; in other cases the
    // penalty is 100. Without GameDeathType the type counts as 0, so the penalty can still be
    // read.
    const uint8_t penalty = g_game.getFeature(Mwk::GamePenalityOnDeath) && deathType == 0 ? message->getU8() : 100;
    if (g_game.getClientVersion() >= 1281) message->getU8();
    g_game.processDeath(deathType, penalty);
}

void ProtocolGame::parseExtendedOpcode(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t opcode = message->getU8();
    // Read before the opcode is examined, so each branch leaves the message at the same place.
    // Opcodes 0 and 2 drop the buffer; the others pass it to Lua.
    const std::string buffer = message->getString();
    if (opcode == kExtendedOpcodesOn)
        enableExtendedOpcodes();
    else if (opcode == kExtendedPingBack)
        g_game.processPingBack();
    else
        callLuaField("onExtendedOpcode", opcode, buffer);
}

void ProtocolGame::parseFeatures(const std::shared_ptr<InputMessage>& message)
{
    const uint16_t count = message->getU16();
    for (int i = 0; i < count; ++i) {
        const uint8_t feature = message->getU8();
        // Both bytes of the pair are taken before any check, so that each continue below lands on
        // the start of the next pair.
        const bool enabled = message->getU8() != 0;
        // Keeps the cast to GameFeature below LastGameFeature.
        if (feature >= Mwk::LastGameFeature) {
            g_logger.warning("[features] ignoring the server switching unknown feature {}", feature);
            continue;
        }
        // Only switching this feature off is refused, and only from version 1281; switching it on
        // goes through.
        if (!enabled && feature == Mwk::GameTileAddThingWithStackpos && g_game.getClientVersion() >= 1281) {
            g_logger.warning("[features] ignoring the server disabling GameTileAddThingWithStackpos");
            continue;
        }
        g_game.setFeature(static_cast<Mwk::GameFeature>(feature), enabled);
    }
}

void ProtocolGame::parseError(const std::shared_ptr<InputMessage>& message)
{
    const uint8_t code = message->getU8();
    const std::string text = message->getString();
    g_lua.callGlobalField("g_game", "onServerError", code, text);
}
