#pragma once

class OpcodeTable;

// The rows of the bestiary, the bosstiary, the cyclopedia's houses, map and tracker, and inspections.
void addCyclopediaOpcodes(OpcodeTable& table);
