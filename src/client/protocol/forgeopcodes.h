#pragma once

class OpcodeTable;

// The rows of the forge, from client version 1281.
void addForgeOpcodes(OpcodeTable& table);
