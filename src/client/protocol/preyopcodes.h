#pragma once

class OpcodeTable;

// The rows of the prey slots and the imbuement windows.
void addPreyOpcodes(OpcodeTable& table);
