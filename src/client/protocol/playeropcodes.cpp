#include "client/protocol/playeropcodes.h"

#include "client/protocol/opcodeparser.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addPlayerOpcodes(OpcodeTable& table)
{
    table.set(0x9F, parseWith<&ProtocolGame::parsePlayerInfo>);
    table.set(0xA0, parseWith<&ProtocolGame::parsePlayerStats>);
    table.set(0xA1, parseWith<&ProtocolGame::parsePlayerSkills>);
    table.set(0xA2, parseWith<&ProtocolGame::parsePlayerState>);
    // Before 1200 the opcode carries a rule violation.
    table.set(0xAF, parseWith<&ProtocolGame::parseExperienceGain>);
}
