#pragma once

class OpcodeTable;

// The rows of the session itself: the login challenge, the proficiency notification and the bodiless 0x8A of
// the older versions.
void addSessionOpcodes(OpcodeTable& table);
