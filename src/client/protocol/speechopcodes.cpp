#include "client/protocol/speechopcodes.h"

#include "client/protocol/opcodeparser.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addSpeechOpcodes(OpcodeTable& table)
{
    table.set(0xAA, parseWith<&ProtocolGame::parseTalk>);
    table.set(0xB4, parseWith<&ProtocolGame::parseTextMessage>);
}
