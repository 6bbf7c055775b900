#pragma once

// Class Tile with its member functions, in the order scripts have always seen them.
void registerTileLuaFunctions();
