/*
 * Stores three market parsers in rows without a gate, so find returns them at every client
 * version.
 */
#include "client/protocol/marketopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addMarketOpcodes(OpcodeTable& table)
{
    table.set(0xF6, handle<&ProtocolGame::parseMarketEnter>);
    table.set(0xF8, handle<&ProtocolGame::parseMarketDetail>);
    table.set(0xF9, handle<&ProtocolGame::parseMarketBrowse>);
}
