#pragma once

class OpcodeTable;

// The rows of the local player's own character: basic data, statistics, skills, states and, from 1200,
// the experience gain.
void addPlayerOpcodes(OpcodeTable& table);
