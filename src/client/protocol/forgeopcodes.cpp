#include "client/protocol/forgeopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addForgeOpcodes(OpcodeTable& table)
{
    // Below client version 1281 the first two are creature messages and the result has no body.
    table.set(0x86, handle<&ProtocolGame::parseForgeData>);
    table.set(0x87, handle<&ProtocolGame::parseOpenForge>);
    table.set(0x88, handle<&ProtocolGame::parseBrowseForgeHistory>);
    table.set(0x89, handle<&ProtocolGame::parseCloseForgeWindow>);
    table.set(0x8A, handle<&ProtocolGame::parseForgeResult>);
}
