/*
 * Fills the given table with the chat rows: each opcode byte is tied to the ProtocolGame parser
 * that reads the body of that message. The parser is a template argument of handle, so a misspelt
 * name stops the build rather than failing at run time. Most rows name no side; two are confined
 * to one side of a version gate.
 */
#include "client/protocol/chatopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addChatOpcodes(OpcodeTable& table)
{
    using Side = OpcodeTable::Side;
    table.set(0x1C, handle<&ProtocolGame::parseNpcChatWindow>);
    table.set(0x96, handle<&ProtocolGame::parseTextWindow>);
    table.set(0x97, handle<&ProtocolGame::parseListWindow>);
    table.set(0x98, handle<&ProtocolGame::parseDroppedWindowMessage>);
    table.set(0xAB, handle<&ProtocolGame::parseChannelList>);
    table.set(0xAC, handle<&ProtocolGame::parseOpenChannel>);
    table.set(0xAD, handle<&ProtocolGame::parseOpenPrivateChannel>);
    table.set(0xAE, handle<&ProtocolGame::parseRuleViolationChannel>);
    // From client version 1200 this opcode is the experience gain, from 1310 the next one the highscore page.
    table.set(0xAF, handle<&ProtocolGame::parseRuleViolationRemove>, Side::GateNotMet);
    table.set(0xB0, handle<&ProtocolGame::parseRuleViolationCancel>);
    // Confined like 0xAF, because its number changes meaning at a later version; 0xB0 between them
    // needs no side.
    table.set(0xB1, handle<&ProtocolGame::parseRuleViolationLock>, Side::GateNotMet);
    table.set(0xB2, handle<&ProtocolGame::parseOpenOwnPrivateChannel>);
    table.set(0xB3, handle<&ProtocolGame::parseCloseChannel>);
    table.set(0xD2, handle<&ProtocolGame::parseVipAdd>);
    table.set(0xD3, handle<&ProtocolGame::parseVipState>);
    table.set(0xD4, handle<&ProtocolGame::parseVipGroupsOrLogout>);
    table.set(0xF3, handle<&ProtocolGame::parseChannelEvent>);
}
