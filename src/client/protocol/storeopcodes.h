#pragma once

class OpcodeTable;

// The rows of the in-game store and of the coin and resource balances.
void addStoreOpcodes(OpcodeTable& table);
