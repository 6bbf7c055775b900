#pragma once

class OpcodeTable;

// The rows of the messages that change known creatures (health, light, outfit, speed, marks, squares,
// shaders, attached effects and paperdolls, creature data, helpers, trappers) and the map shader.
void addCreatureOpcodes(OpcodeTable& table);
