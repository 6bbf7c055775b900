/*
 * Builds the client's session messages: entering and leaving the game, pings, extended opcodes and
 * fight modes. A sender starts from an opcode, appends fields in a fixed order and passes the
 * result to sendMessage, with feature flags choosing between layouts.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"

namespace {

constexpr uint8_t kEnterGame = 0x0F;
constexpr uint8_t kLogout = 0x14;
constexpr uint8_t kPing = 0x1D;
constexpr uint8_t kPingBack = 0x1E;
constexpr uint8_t kExtendedOpcode = 0x32;
constexpr uint8_t kChangeFightModes = 0xA0;
// The extended opcode that carries a ping.
constexpr uint8_t kPingExtendedOpcode = 2;

} // namespace

// Takes five bytes: 16 bits each for x and y, then 8 for z.
void ProtocolGame::addPosition(OutputMessage& message, const Position& position)
{
    message.addU16(static_cast<uint16_t>(position.x));
    message.addU16(static_cast<uint16_t>(position.y));
    message.addU8(position.z);
}

void ProtocolGame::sendEnterGame()
{
    sendMessage(newGameMessage(kEnterGame));
}

void ProtocolGame::sendLogout()
{
    sendMessage(newGameMessage(kLogout));
}

void ProtocolGame::sendPing()
{
    // This route inherits the check in sendExtendedOpcode: while m_extendedOpcodesEnabled is
    // false, an error is logged and no ping goes out.
    if (g_game.getFeature(Mwk::GamePingAsExtendedOpcode)) return sendExtendedOpcode(kPingExtendedOpcode, {});
    sendMessage(newGameMessage(kPing));
}

void ProtocolGame::sendPingBack()
{
    sendMessage(newGameMessage(kPingBack));
}

void ProtocolGame::sendExtendedOpcode(uint8_t opcode, const std::string& buffer)
{
    if (!m_extendedOpcodesEnabled) {
        g_logger.error("Unable to send extended opcode {}, extended opcodes are not enabled", opcode);
        return;
    }
    const auto message = newGameMessage(kExtendedOpcode);
    message->addU8(opcode);
    message->addString(buffer);
    sendMessage(message);
}

void ProtocolGame::sendChangeFightModes(uint8_t fightMode, uint8_t chaseMode, bool safeFight, uint8_t pvpMode)
{
    const auto message = newGameMessage(kChangeFightModes);
    if (!g_game.getFeature(Mwk::GameFightModesWithoutFightMode)) message->addU8(fightMode);
    message->addU8(chaseMode);
    message->addU8(safeFight ? 1 : 0);
    // Dropping the fight mode forces the pvp mode in. Neither flag gives fight, chase, safe;
    // GamePvpModeSetting alone adds pvp at the end; GameFightModesWithoutFightMode gives chase,
    // safe, pvp.
    if (g_game.getFeature(Mwk::GameFightModesWithoutFightMode) || g_game.getFeature(Mwk::GamePvpModeSetting))
        message->addU8(pvpMode);
    sendMessage(message);
}
