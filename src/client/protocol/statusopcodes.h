#pragma once

class OpcodeTable;

// The rows of the local player's situation: equipment, blessings, fight modes, the cancelled attack and walk,
// cooldowns, counters, the highscore page and the action bar's inventory summary.
void addStatusOpcodes(OpcodeTable& table);
