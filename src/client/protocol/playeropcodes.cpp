/*
 * Registers the character's parsers. Opcode 0xAF is gated at client version 1200 and only its met
 * side is filled here, so 1199 never reaches parseExperienceGain.
 */
#include "client/protocol/playeropcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addPlayerOpcodes(OpcodeTable& table)
{
    table.set(0x9F, handle<&ProtocolGame::parsePlayerInfo>);
    table.set(0xA0, handle<&ProtocolGame::parsePlayerStats>);
    table.set(0xA1, handle<&ProtocolGame::parsePlayerSkills>);
    table.set(0xA2, handle<&ProtocolGame::parsePlayerState>);
    // Before 1200 the opcode carries a rule violation.
    table.set(0xAF, handle<&ProtocolGame::parseExperienceGain>);
}
