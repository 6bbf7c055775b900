#pragma once

class OpcodeTable;

// The rows of containers, trades, the quick-loot containers, the supply stash and item information.
void addItemOpcodes(OpcodeTable& table);
