/*
 * Ties the opcodes of messages about creatures to their ProtocolGame parsers by filling the table
 * it is given. It keeps nothing itself. A number may have rows in another group's function too,
 * and then the side of the gate tells them apart.
 */
#include "client/protocol/creatureopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addCreatureOpcodes(OpcodeTable& table)
{
    table.set(0x34, handle<&ProtocolGame::parseAttachedEffect>);
    table.set(0x35, handle<&ProtocolGame::parseDetachEffect>);
    table.set(0x36, handle<&ProtocolGame::parseCreatureShader>);
    table.set(0x37, handle<&ProtocolGame::parseMapShader>);
    table.set(0x38, handle<&ProtocolGame::parseCreatureTyping>);
    table.set(0x3C, handle<&ProtocolGame::parseAttachedPaperdoll>);
    table.set(0x3D, handle<&ProtocolGame::parseDetachPaperdoll>);
    // From 1281 on these two carry forge messages.
    table.set(0x86, handle<&ProtocolGame::parseCreatureMark>, OpcodeTable::Side::GateNotMet);
    // The side has to stay on both rows: addForgeOpcodes sets 0x86 and 0x87 as well, for
    // parseForgeData and parseOpenForge.
    table.set(0x87, handle<&ProtocolGame::parseTrappers>, OpcodeTable::Side::GateNotMet);
    table.set(0x8B, handle<&ProtocolGame::parseCreatureData>);
    table.set(0x8C, handle<&ProtocolGame::parseCreatureHealth>);
    table.set(0x8D, handle<&ProtocolGame::parseCreatureLight>);
    table.set(0x8E, handle<&ProtocolGame::parseCreatureOutfit>);
    table.set(0x8F, handle<&ProtocolGame::parseCreatureSpeed>);
    table.set(0x90, handle<&ProtocolGame::parseCreatureSkulls>);
    table.set(0x91, handle<&ProtocolGame::parseCreatureShields>);
    table.set(0x92, handle<&ProtocolGame::parseCreatureUnpass>);
    table.set(0x93, handle<&ProtocolGame::parseCreatureSquare>);
    table.set(0x94, handle<&ProtocolGame::parsePlayerHelpers>);
    table.set(0x95, handle<&ProtocolGame::parseCreatureType>);
}
