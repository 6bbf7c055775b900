#include "client/protocol/creatureopcodes.h"

#include "client/protocol/opcodeparser.h"
#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addCreatureOpcodes(OpcodeTable& table)
{
    table.set(0x34, parseWith<&ProtocolGame::parseAttachedEffect>);
    table.set(0x35, parseWith<&ProtocolGame::parseDetachEffect>);
    table.set(0x36, parseWith<&ProtocolGame::parseCreatureShader>);
    table.set(0x37, parseWith<&ProtocolGame::parseMapShader>);
    table.set(0x38, parseWith<&ProtocolGame::parseCreatureTyping>);
    table.set(0x3C, parseWith<&ProtocolGame::parseAttachedPaperdoll>);
    table.set(0x3D, parseWith<&ProtocolGame::parseDetachPaperdoll>);
    // From 1281 on these two carry forge messages.
    table.set(0x86, parseWith<&ProtocolGame::parseCreatureMark>, OpcodeTable::Side::GateNotMet);
    table.set(0x87, parseWith<&ProtocolGame::parseTrappers>, OpcodeTable::Side::GateNotMet);
    table.set(0x8B, parseWith<&ProtocolGame::parseCreatureData>);
    table.set(0x8C, parseWith<&ProtocolGame::parseCreatureHealth>);
    table.set(0x8D, parseWith<&ProtocolGame::parseCreatureLight>);
    table.set(0x8E, parseWith<&ProtocolGame::parseCreatureOutfit>);
    table.set(0x8F, parseWith<&ProtocolGame::parseCreatureSpeed>);
    table.set(0x90, parseWith<&ProtocolGame::parseCreatureSkulls>);
    table.set(0x91, parseWith<&ProtocolGame::parseCreatureShields>);
    table.set(0x92, parseWith<&ProtocolGame::parseCreatureUnpass>);
    table.set(0x93, parseWith<&ProtocolGame::parseCreatureSquare>);
    table.set(0x94, parseWith<&ProtocolGame::parsePlayerHelpers>);
    table.set(0x95, parseWith<&ProtocolGame::parseCreatureType>);
}
