/*
 * Registers the ProtocolGame parsers for the local player's state, from inspection and inventory
 * slots to cooldowns and cancelled walks. The rows stand in ascending opcode order, which makes a
 * doubled opcode easy to spot. No row names a Side, unlike the session's rows for 0x0A, 0x1D and
 * 0x1E, so each opcode here has one parser on the table's default side. The function keeps no
 * state and only writes to the table it is given.
 */
#include "client/protocol/statusopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addStatusOpcodes(OpcodeTable& table)
{
    table.set(0x77, handle<&ProtocolGame::parseInspectionState>);
    table.set(0x78, handle<&ProtocolGame::parseAddInventoryItem>);
    table.set(0x79, handle<&ProtocolGame::parseRemoveInventoryItem>);
    table.set(0x9B, handle<&ProtocolGame::parseBlessDialog>);
    table.set(0x9C, handle<&ProtocolGame::parseBlessings>);
    table.set(0x9D, handle<&ProtocolGame::parseDroppedStatusValue>);
    table.set(0x9E, handle<&ProtocolGame::parseDroppedStatusList>);
    table.set(0xA3, handle<&ProtocolGame::parseAttackCancel>);
    table.set(0xA4, handle<&ProtocolGame::parseSpellCooldown>);
    table.set(0xA5, handle<&ProtocolGame::parseSpellGroupCooldown>);
    table.set(0xA6, handle<&ProtocolGame::parseMultiUseCooldown>);
    table.set(0xA7, handle<&ProtocolGame::parsePlayerModes>);
    table.set(0xA8, handle<&ProtocolGame::parseDroppedStatusByte>);
    table.set(0xA9, handle<&ProtocolGame::parseRestingAreaState>);
    // Before 1310 the opcode locks the report channel.
    table.set(0xB1, handle<&ProtocolGame::parseHighscores>);
    table.set(0xB5, handle<&ProtocolGame::parseWalkCancel>);
    table.set(0xB6, handle<&ProtocolGame::parseWalkDelay>);
    table.set(0xB7, handle<&ProtocolGame::parseUnjustifiedPoints>);
    table.set(0xB8, handle<&ProtocolGame::parseOpenPvpSituations>);
    table.set(0xDC, handle<&ProtocolGame::parseTutorialHint>);
    table.set(0xF5, handle<&ProtocolGame::parsePlayerInventory>);
}
