#pragma once

class OpcodeTable;

// The rows of the wheel of destiny, passive data, the soul pit, weapon proficiency and its reshape, the virtues
// and the exiva options.
void addWheelOpcodes(OpcodeTable& table);
