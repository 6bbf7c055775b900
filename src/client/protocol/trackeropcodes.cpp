/*
 * Ties nine message opcodes to the ProtocolGame methods that parse them, by writing one row per
 * opcode into the table the caller passes in.
 */
#include "client/protocol/trackeropcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addTrackerOpcodes(OpcodeTable& table)
{
    // The handler is a template argument, so the method is fixed at compile time and a misspelt
    // name fails to build.
    table.set(0x2A, handle<&ProtocolGame::parseSupplyStashAvailable>);
    table.set(0x2B, handle<&ProtocolGame::parsePartyAnalyzer>);
    table.set(0x75, handle<&ProtocolGame::parseClientEvent>);
    table.set(0xCC, handle<&ProtocolGame::parseUpdateImpactTracker>);
    table.set(0xCD, handle<&ProtocolGame::parseItemValueList>);
    table.set(0xCE, handle<&ProtocolGame::parseUpdateSupplyTracker>);
    table.set(0xCF, handle<&ProtocolGame::parseUpdateLootTracker>);
    table.set(0xD0, handle<&ProtocolGame::parseQuestTracker>);
    table.set(0xD1, handle<&ProtocolGame::parseKillTracker>);
}
