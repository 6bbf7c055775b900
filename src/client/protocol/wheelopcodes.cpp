/*
 * Ties seven message opcodes to their ProtocolGame parsers in the caller's table; 0xBB takes two
 * rows, one for each layout.
 */
#include "client/protocol/wheelopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addWheelOpcodes(OpcodeTable& table)
{
    using Side = OpcodeTable::Side;
    table.set(0x5E, handle<&ProtocolGame::parsePassiveData>);
    table.set(0x5F, handle<&ProtocolGame::parseDestinyWheel>);
    table.set(0xBA, handle<&ProtocolGame::parseSoulPitModal>);
    // The reshape's window came with client version 1530; before it the same opcode carried another layout.
    table.set(0xBB, handle<&ProtocolGame::parseWeaponProficiencyReshape>);
    // Side::GateNotMet keeps this row apart from the one above; without it both rows would be set
    // for the same case.
    table.set(0xBB, handle<&ProtocolGame::parseOldWeaponProficiencyReshape>, Side::GateNotMet);
    table.set(0xC1, handle<&ProtocolGame::parseVirtues>);
    table.set(0xC4, handle<&ProtocolGame::parseWeaponProficiency>);
    table.set(0xCA, handle<&ProtocolGame::parseExivaOptions>);
}
