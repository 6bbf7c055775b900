#pragma once

class OpcodeTable;

// The rows of the outfit window, the quest log and the server's dialogs.
void addWindowOpcodes(OpcodeTable& table);
