/*
 * Ties four message opcodes to the ProtocolGame methods that parse them, one row each in the
 * caller's table.
 */
#include "client/protocol/windowopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addWindowOpcodes(OpcodeTable& table)
{
    table.set(0xC8, handle<&ProtocolGame::parseOpenOutfitWindow>);
    table.set(0xF0, handle<&ProtocolGame::parseQuestLog>);
    table.set(0xF1, handle<&ProtocolGame::parseQuestLine>);
    table.set(0xFA, handle<&ProtocolGame::parseModalDialog>);
}
