/*
 * Builds the requests for imbuing items and for the forge. Senders with a leading byte start from
 * byteMessage, then add the fields that this byte or the client version calls for. Two requests
 * choose their body by that byte: the imbuement window by type, and the forge by action.
 */
#include "client/game-objects/position.h"
#include "client/game/game.h"
#include "client/protocol/gamemessage.h"
#include "client/protocol/protocolgame.h"

namespace {

constexpr uint8_t kImbuementDurations = 0x60;
constexpr uint8_t kRequestImbuementWindow = 0xB2;
constexpr uint8_t kForgeRequest = 0xBF;
constexpr uint8_t kForgeBrowseHistory = 0xC0;
constexpr uint8_t kApplyImbuement = 0xD5;
constexpr uint8_t kClearImbuement = 0xD6;
constexpr uint8_t kCloseImbuingWindow = 0xD7;
constexpr uint8_t kOpenPortableForge = 0xED;

// The window request that names the item to imbue.
constexpr uint8_t kImbueItem = 1;
// From this version the server no longer takes the protection flag of an imbuement.
constexpr uint16_t kImbuementWithoutFlagVersion = 1510;

// The forge actions that carry the six values.
bool forgeActionHasItems(uint8_t action)
{
    return action == 0 || action == 1;
}

} // namespace

void ProtocolGame::sendImbuementDurations(uint8_t value)
{
    sendMessage(byteMessage(kImbuementDurations, value));
}

void ProtocolGame::sendRequestImbuementWindow(uint8_t type, const Position& position, uint16_t itemId, uint8_t stackPos)
{
    const auto message = byteMessage(kRequestImbuementWindow, type);
    // Position, item and stack place go out for type 1 alone; with another type they are ignored
    // and the type byte ends the message.
    if (type == kImbueItem) {
        addPosition(*message, position);
        message->addU16(itemId);
        message->addU8(stackPos);
    }
    sendMessage(message);
}

void ProtocolGame::sendApplyImbuement(uint8_t slot, uint32_t id, uint8_t flag)
{
    const auto message = byteMessage(kApplyImbuement, slot);
    message->addU32(id);
    // The comparison is strict: version 1509 still sends the flag, while 1510 ends the message
    // after the id.
    if (g_game.getClientVersion() < kImbuementWithoutFlagVersion) message->addU8(flag);
    sendMessage(message);
}

void ProtocolGame::sendClearImbuement(uint8_t slot)
{
    sendMessage(byteMessage(kClearImbuement, slot));
}

void ProtocolGame::sendCloseImbuingWindow()
{
    sendMessage(newGameMessage(kCloseImbuingWindow));
}

void ProtocolGame::sendForgeRequest(uint8_t action, uint8_t first, uint16_t second, uint8_t third, uint16_t fourth,
                                    uint8_t fifth, uint8_t sixth)
{
    const auto message = byteMessage(kForgeRequest, action);
    // Actions 0 and 1 add eight bytes in the fixed order below, 1 + 2 + 1 + 2 + 1 + 1. Other
    // actions send the action byte alone, whatever the six arguments hold.
    if (forgeActionHasItems(action)) {
        message->addU8(first);
        message->addU16(second);
        message->addU8(third);
        message->addU16(fourth);
        message->addU8(fifth);
        message->addU8(sixth);
    }
    sendMessage(message);
}

void ProtocolGame::sendForgeBrowseHistoryRequest(uint8_t value)
{
    sendMessage(byteMessage(kForgeBrowseHistory, value));
}

void ProtocolGame::sendOpenPortableForgeRequest()
{
    sendMessage(newGameMessage(kOpenPortableForge));
}
