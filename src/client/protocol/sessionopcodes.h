#pragma once

class OpcodeTable;

// The rows of the session itself: the login and its answers, the game's entry, pings, extended opcodes,
// feature switches and error notices, the proficiency notification and the bodiless 0x8A of the older
// versions.
void addSessionOpcodes(OpcodeTable& table);
