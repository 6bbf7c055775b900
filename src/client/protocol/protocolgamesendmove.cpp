/*
 * Builds the messages for walking, turning, outfits, mounts, typing, view range and the bug and
 * debug reports. Single steps and turns are bare opcodes, while an auto-walk carries a list of
 * directions translated through a table. The outfit message varies the most: addOutfit lays it out
 * from the client version and feature flags, so a changed condition there shifts the fields after
 * it.
 */
#include "client/game-objects/outfit.h"
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/game/gamefeature.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"
#include "framework/core/logger.h"

#include <array>

namespace {

constexpr uint8_t kChangeMapAwareRange = 0x33;
constexpr uint8_t kTyping = 0x38;
constexpr uint8_t kAutoWalk = 0x64;
constexpr uint8_t kWalkNorth = 0x65;
constexpr uint8_t kWalkEast = 0x66;
constexpr uint8_t kWalkSouth = 0x67;
constexpr uint8_t kWalkWest = 0x68;
constexpr uint8_t kStop = 0x69;
constexpr uint8_t kWalkNorthEast = 0x6A;
constexpr uint8_t kWalkSouthEast = 0x6B;
constexpr uint8_t kWalkSouthWest = 0x6C;
constexpr uint8_t kWalkNorthWest = 0x6D;
constexpr uint8_t kTurnNorth = 0x6F;
constexpr uint8_t kTurnEast = 0x70;
constexpr uint8_t kTurnSouth = 0x71;
constexpr uint8_t kTurnWest = 0x72;
constexpr uint8_t kGmTeleport = 0x73;
constexpr uint8_t kRequestOutfit = 0xD2;
constexpr uint8_t kChangeOutfit = 0xD3;
constexpr uint8_t kMountStatus = 0xD4;
constexpr uint8_t kBugReport = 0xE6;
constexpr uint8_t kDebugReport = 0xE8;

// The auto-walk message numbers the directions its own way, indexed here by Mwk::Direction.
constexpr std::array<uint8_t, 8> kWireDirections{3, 1, 7, 5, 2, 8, 6, 4};

// Looks the direction up by its numeric value: 0 becomes 3, 4 becomes 2, 7 becomes 4. From 8 up
// the bounds check yields 0, a number the table does not use, instead of reading past its end.
uint8_t wireDirection(uint8_t direction)
{
    return direction < kWireDirections.size() ? kWireDirections[direction] : 0;
}

// The outfit window's layout grew over the versions: every field below is gated by one of them.
void addOutfit(OutputMessage& message, const Outfit& outfit)
{
    // The version works together with the flags. With GameMounts on, version 1281 puts four zero
    // bytes after the mount id; from 1334 a byte telling whether a mount is set follows them,
    // ahead of the familiar.
    const uint16_t version = g_game.getClientVersion();
    if (version >= 1281) message.addU8(0);
    if (g_game.getFeature(Mwk::GameWideLookTypes))
        message.addU16(outfit.getId());
    else
        message.addU8(static_cast<uint8_t>(outfit.getId()));
    message.addU8(outfit.getHead());
    message.addU8(outfit.getBody());
    message.addU8(outfit.getLegs());
    message.addU8(outfit.getFeet());
    if (g_game.getFeature(Mwk::GameOutfitAddons)) message.addU8(outfit.getAddons());
    if (g_game.getFeature(Mwk::GameMounts)) {
        message.addU16(outfit.getMount());
        // The mount's colours, which the client does not choose.
        if (version >= 1281) message.addPaddingBytes(4, 0);
    }
    // Depends on the version alone, so it is written even when GameMounts is off and the mount id
    // was left out.
    if (version >= 1334) message.addU8(outfit.getMount() != 0 ? 1 : 0);
    if (g_game.getFeature(Mwk::GameFamiliars)) message.addU16(outfit.getFamiliar());
    if (version >= 1281) message.addU8(0);
    if (g_game.getFeature(Mwk::GameWingsAurasEffectsShader)) {
        message.addU16(outfit.getWings());
        message.addU16(outfit.getAura());
        message.addU16(outfit.getEffect());
        message.addString(outfit.getShader());
    }
}

} // namespace

void ProtocolGame::sendChangeMapAwareRange(uint8_t xRange, uint8_t yRange)
{
    // Without the feature the request is dropped, and nothing tells the caller.
    if (!g_game.getFeature(Mwk::GameMapAwareRangeMessage)) return;
    const auto message = newGameMessage(kChangeMapAwareRange);
    message->addU8(xRange);
    message->addU8(yRange);
    sendMessage(message);
}

void ProtocolGame::sendTyping(bool typing)
{
    const auto message = newGameMessage(kTyping);
    message->addU8(typing ? 1 : 0);
    sendMessage(message);
}

// Sends the number of steps and then one byte for each, in the span's order. Directions 0, 0, 1
// become the bytes 3, 3, 3, 1, where the first 3 is the count.
void ProtocolGame::sendAutoWalk(std::span<const uint8_t> directions)
{
    const auto message = newGameMessage(kAutoWalk);
    message->addU8(static_cast<uint8_t>(directions.size()));
    for (const uint8_t direction : directions)
        message->addU8(wireDirection(direction));
    sendMessage(message);
}

// This and the other step and turn senders have an opcode for each direction and no body, so
// kWireDirections plays no part in them; it serves sendAutoWalk.
void ProtocolGame::sendWalkNorth()
{
    sendMessage(newGameMessage(kWalkNorth));
}
void ProtocolGame::sendWalkEast()
{
    sendMessage(newGameMessage(kWalkEast));
}
void ProtocolGame::sendWalkSouth()
{
    sendMessage(newGameMessage(kWalkSouth));
}
void ProtocolGame::sendWalkWest()
{
    sendMessage(newGameMessage(kWalkWest));
}
void ProtocolGame::sendStop()
{
    sendMessage(newGameMessage(kStop));
}
void ProtocolGame::sendWalkNorthEast()
{
    sendMessage(newGameMessage(kWalkNorthEast));
}
void ProtocolGame::sendWalkSouthEast()
{
    sendMessage(newGameMessage(kWalkSouthEast));
}
void ProtocolGame::sendWalkSouthWest()
{
    sendMessage(newGameMessage(kWalkSouthWest));
}
void ProtocolGame::sendWalkNorthWest()
{
    sendMessage(newGameMessage(kWalkNorthWest));
}
void ProtocolGame::sendTurnNorth()
{
    sendMessage(newGameMessage(kTurnNorth));
}
void ProtocolGame::sendTurnEast()
{
    sendMessage(newGameMessage(kTurnEast));
}
void ProtocolGame::sendTurnSouth()
{
    sendMessage(newGameMessage(kTurnSouth));
}
void ProtocolGame::sendTurnWest()
{
    sendMessage(newGameMessage(kTurnWest));
}

void ProtocolGame::sendGmTeleport(const Position& position)
{
    const auto message = newGameMessage(kGmTeleport);
    addPosition(*message, position);
    sendMessage(message);
}

void ProtocolGame::sendRequestOutfit()
{
    sendMessage(newGameMessage(kRequestOutfit));
}

void ProtocolGame::sendChangeOutfit(const Outfit& outfit)
{
    const auto message = newGameMessage(kChangeOutfit);
    addOutfit(*message, outfit);
    sendMessage(message);
}

void ProtocolGame::sendMountStatus(bool mounted)
{
    // Unlike in sendChangeMapAwareRange, a missing feature is logged here before the early return.
    if (!g_game.getFeature(Mwk::GameMounts)) {
        g_logger.error("ProtocolGame::sendMountStatus does not support the current protocol.");
        return;
    }
    const auto message = newGameMessage(kMountStatus);
    message->addU8(mounted ? 1 : 0);
    sendMessage(message);
}

// The category byte needs a protocol version above 1000, so at 1000 the comment stands alone. This
// gate reads the protocol version, whereas addOutfit reads the client version.
void ProtocolGame::sendBugReport(const std::string& comment)
{
    const auto message = newGameMessage(kBugReport);
    // The report's category: a bug in the game's code.
    if (g_game.getProtocolVersion() > 1000) message->addU8(3);
    message->addString(comment);
    sendMessage(message);
}

void ProtocolGame::sendDebugReport(const std::string& first, const std::string& second, const std::string& third,
                                   const std::string& fourth)
{
    const auto message = newGameMessage(kDebugReport);
    // Looping over pointers avoids copying the four strings into the list. They are written in
    // parameter order, and an empty one is still written so that the later ones keep their place.
    for (const std::string* text : {&first, &second, &third, &fourth})
        message->addString(*text);
    sendMessage(message);
}
