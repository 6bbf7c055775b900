#pragma once

class OpcodeTable;

// The rows of channels, private conversations, the report channel, the VIP list, the text and list windows and
// the NPC chat window.
void addChatOpcodes(OpcodeTable& table);
