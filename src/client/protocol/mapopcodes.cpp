/*
 * Fills the opcode table with the parsers of the map's messages, one independent slot per call.
 * The handle template turns each ProtocolGame member into a plain function pointer that the table
 * can store. Opcodes 0x84 and 0x85 get a parser for each side of their gate; the table's
 * constructor has already placed those gates, so the order of the calls does not matter.
 */
#include "client/protocol/mapopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addMapOpcodes(OpcodeTable& table)
{
    using Side = OpcodeTable::Side;
    table.set(0x33, handle<&ProtocolGame::parseChangeMapAwareRange>);
    table.set(0x4B, handle<&ProtocolGame::parseFloorDescription>);
    table.set(0x64, handle<&ProtocolGame::parseMapDescription>);
    table.set(0x65, handle<&ProtocolGame::parseMapMoveNorth>);
    table.set(0x66, handle<&ProtocolGame::parseMapMoveEast>);
    table.set(0x67, handle<&ProtocolGame::parseMapMoveSouth>);
    table.set(0x68, handle<&ProtocolGame::parseMapMoveWest>);
    table.set(0x69, handle<&ProtocolGame::parseUpdateTile>);
    table.set(0x6A, handle<&ProtocolGame::parseTileAddThing>);
    table.set(0x6B, handle<&ProtocolGame::parseTileTransformThing>);
    table.set(0x6C, handle<&ProtocolGame::parseTileRemoveThing>);
    table.set(0x6D, handle<&ProtocolGame::parseCreatureMove>);
    table.set(0x82, handle<&ProtocolGame::parseWorldLight>);
    table.set(0x83, handle<&ProtocolGame::parseMagicEffect>);
    // The effect removal replaced the animated texts.
    table.set(0x84, handle<&ProtocolGame::parseRemoveMagicEffect>);
    // The gate of 0x84 is client version 1320: 1320 finds the removal, 1319 this parser.
    table.set(0x84, handle<&ProtocolGame::parseAnimatedText>, Side::GateNotMet);
    // With the sound messages the opcode of the distance missile plays sounds; missiles went into 0x83.
    table.set(0x85, handle<&ProtocolGame::parsePlaySound>);
    // Without the explicit side this would overwrite the sound parser and leave the other slot
    // empty.
    table.set(0x85, handle<&ProtocolGame::parseDistanceMissile>, Side::GateNotMet);
    table.set(0xBE, handle<&ProtocolGame::parseFloorChangeUp>);
    table.set(0xBF, handle<&ProtocolGame::parseFloorChangeDown>);
    table.set(0xEF, handle<&ProtocolGame::parseWorldTime>);
}
