#pragma once

class OpcodeTable;

// The rows of a creature's speech and of the server's text messages.
void addSpeechOpcodes(OpcodeTable& table);
