#pragma once

#include <cstdint>

// The game protocol. For now the translation of message modes between the client's numbering and the
// server's byte of the protocol version in use.
class ProtocolGame
{
public:
    // Empties the mode table and fills it for the version; below 740 it stays empty.
    static void buildMessageModesMap(int protocolVersion);
    // The server's byte of a client mode; Mwk::MessageInvalid for a mode the version does not know.
    static uint8_t translateMessageModeToServer(uint8_t mode);
    // The client mode of a server byte; Mwk::MessageInvalid when none has it. Below protocol version 900 two
    // modes share a byte in places: the smaller mode is the answer.
    static uint8_t translateMessageModeFromServer(uint8_t serverByte);
};
