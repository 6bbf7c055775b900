/*
 * Ties opcodes 0xAA and 0xB4 to the ProtocolGame parsers of talk and text messages.
 */
#include "client/protocol/speechopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addSpeechOpcodes(OpcodeTable& table)
{
    table.set(0xAA, handle<&ProtocolGame::parseTalk>);
    table.set(0xB4, handle<&ProtocolGame::parseTextMessage>);
}
