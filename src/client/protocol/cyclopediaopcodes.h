#pragma once

class OpcodeTable;

// The rows of the bestiary, the bosstiary, the cyclopedia's houses and inspections.
void addCyclopediaOpcodes(OpcodeTable& table);
