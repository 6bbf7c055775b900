/*
 * Connects the opcodes of coin and resource balances and of the store's categories, offers,
 * descriptions, history, purchases and errors to their ProtocolGame parsers. 0xE1 has a row and a
 * parser of its own too, next to the store error's 0xE0.
 */
#include "client/protocol/storeopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addStoreOpcodes(OpcodeTable& table)
{
    table.set(0xDF, handle<&ProtocolGame::parseCoinBalance>);
    table.set(0xE0, handle<&ProtocolGame::parseStoreError>);
    table.set(0xE1, handle<&ProtocolGame::parseIgnoredE1>);
    table.set(0xEA, handle<&ProtocolGame::parseStoreOfferDescriptions>);
    table.set(0xEE, handle<&ProtocolGame::parseResourceBalance>);
    table.set(0xF2, handle<&ProtocolGame::parseStoreGetCoin>);
    table.set(0xFB, handle<&ProtocolGame::parseStoreGetCategories>);
    table.set(0xFC, handle<&ProtocolGame::parseStoreOffers>);
    table.set(0xFD, handle<&ProtocolGame::parseStoreGetHistory>);
    table.set(0xFE, handle<&ProtocolGame::parseStoreGetPurchaseStatus>);
}
