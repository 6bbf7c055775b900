#pragma once

class OpcodeTable;

// The rows of the cyclopedia's character pages, houses, map and tracker, the bestiary, the bosstiary and
// inspections.
void addCyclopediaOpcodes(OpcodeTable& table);
