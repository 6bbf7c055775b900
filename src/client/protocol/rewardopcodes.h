#pragma once

class OpcodeTable;

// The rows of the rewards and the task board.
void addRewardOpcodes(OpcodeTable& table);
