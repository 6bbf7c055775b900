/*
 * Registers the prey and imbuement parsers; of these opcodes 0xE6 alone has a gate, so it takes
 * two handlers.
 */
#include "client/protocol/preyopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addPreyOpcodes(OpcodeTable& table)
{
    using Side = OpcodeTable::Side;
    table.set(0x5D, handle<&ProtocolGame::parseImbuementTracker>);
    // With the free rolls as one word the message carries nothing the windows use.
    table.set(0xE6, handle<&ProtocolGame::parsePreyFreeRollsWord>);
    // Served while GamePreyFreeRollsWord is off; find checks the feature at each lookup, so both
    // parsers stay registered.
    table.set(0xE6, handle<&ProtocolGame::parsePreyFreeRolls>, Side::GateNotMet);
    table.set(0xE7, handle<&ProtocolGame::parsePreyTimeLeft>);
    table.set(0xE8, handle<&ProtocolGame::parsePreyData>);
    table.set(0xE9, handle<&ProtocolGame::parsePreyRerollPrice>);
    table.set(0xEB, handle<&ProtocolGame::parseImbuementWindow>);
    table.set(0xEC, handle<&ProtocolGame::parseCloseImbuementWindow>);
}
