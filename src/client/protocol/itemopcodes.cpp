/*
 * Ties the opcodes of container, trade, loot, stash and item information messages to their
 * ProtocolGame parsers by filling the table it is given. Each parser is a template argument, so a
 * wrong name fails to compile. No row names a side, so each takes the default of OpcodeTable::set.
 */
#include "client/protocol/itemopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addItemOpcodes(OpcodeTable& table)
{
    table.set(0x29, handle<&ProtocolGame::parseSupplyStash>);
    table.set(0x6E, handle<&ProtocolGame::parseOpenContainer>);
    table.set(0x6F, handle<&ProtocolGame::parseCloseContainer>);
    table.set(0x70, handle<&ProtocolGame::parseContainerAddItem>);
    table.set(0x71, handle<&ProtocolGame::parseContainerUpdateItem>);
    table.set(0x72, handle<&ProtocolGame::parseContainerRemoveItem>);
    table.set(0x7A, handle<&ProtocolGame::parseOpenNpcTrade>);
    table.set(0x7B, handle<&ProtocolGame::parsePlayerGoods>);
    table.set(0x7C, handle<&ProtocolGame::parseCloseNpcTrade>);
    table.set(0x7D, handle<&ProtocolGame::parseOwnTrade>);
    table.set(0x7E, handle<&ProtocolGame::parseCounterTrade>);
    table.set(0x7F, handle<&ProtocolGame::parseCloseTrade>);
    table.set(0xC0, handle<&ProtocolGame::parseQuickLootContainers>);
    table.set(0xF4, handle<&ProtocolGame::parseItemInfo>);
}
