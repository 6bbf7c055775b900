#pragma once

class OpcodeTable;

// The rows of the map's messages: descriptions, scrolls, floor changes, single tiles, the aware range, and
// what decorates the map: effects, missiles, animated texts, server sounds, the world's light and clock.
void addMapOpcodes(OpcodeTable& table);
