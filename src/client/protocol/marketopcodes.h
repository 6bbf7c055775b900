#pragma once

class OpcodeTable;

// The rows of the market window's messages: entering, browsing and an item's detail.
void addMarketOpcodes(OpcodeTable& table);
