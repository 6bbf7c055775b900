/*
 * Ties the opcodes of the cyclopedia, bestiary and bosstiary messages to their ProtocolGame
 * parsers by filling the table it is given. No row names a side, so each relies on the default of
 * OpcodeTable::set.
 */
#include "client/protocol/cyclopediaopcodes.h"

#include "client/protocol/opcodetable.h"
#include "client/protocol/protocolgame.h"

void addCyclopediaOpcodes(OpcodeTable& table)
{
    table.set(0x2F, handle<&ProtocolGame::parseBossDifficulty>);
    // 0x61 to 0x63 are message opcodes here. The equal numbers in ProtocolGame::getCreature are
    // 16-bit prefixes inside a message body, so changing one set does not call for changing the
    // other.
    table.set(0x61, handle<&ProtocolGame::parseBossData>);
    table.set(0x62, handle<&ProtocolGame::parseBosstiarySlots>);
    table.set(0x63, handle<&ProtocolGame::parseCheckBytes>);
    table.set(0x73, handle<&ProtocolGame::parseBosstiaryInfo>);
    table.set(0x76, handle<&ProtocolGame::parseCyclopediaInspection>);
    table.set(0xB9, handle<&ProtocolGame::parseCyclopediaTracker>);
    table.set(0xBD, handle<&ProtocolGame::parseBossCooldown>);
    table.set(0xC3, handle<&ProtocolGame::parseCyclopediaHouseActionResult>);
    table.set(0xC6, handle<&ProtocolGame::parseCyclopediaHousesInfo>);
    table.set(0xC7, handle<&ProtocolGame::parseCyclopediaHouseList>);
    table.set(0xD5, handle<&ProtocolGame::parseBestiaryRaces>);
    table.set(0xD6, handle<&ProtocolGame::parseBestiaryOverview>);
    table.set(0xD7, handle<&ProtocolGame::parseBestiaryMonsterData>);
    table.set(0xD8, handle<&ProtocolGame::parseBestiaryCharmsData>);
    table.set(0xD9, handle<&ProtocolGame::parseBestiaryEntryUpdate>);
    table.set(0xDA, handle<&ProtocolGame::parseCyclopediaCharacterInfo>);
    table.set(0xDD, handle<&ProtocolGame::parseCyclopediaMapData>);
}
