#pragma once

// Class Creature with its functions, right after Thing.
void registerCreatureLuaFunctions();
// Classes Player, Npc and Monster, before Tile.
void registerCreatureKindsLuaFunctions();
