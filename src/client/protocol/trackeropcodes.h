#pragma once

class OpcodeTable;

// The rows of the trackers, the analyzers, the item values, the supply stash and the client events.
void addTrackerOpcodes(OpcodeTable& table);
