#pragma once

// The script API of the game (`g_game`).
void registerGameLuaFunctions();
// The script API of the game setup (`g_gameConfig`).
void registerGameConfigLuaFunctions();
// The global functions of positions and outfits: getOutfitColor, getAngleFromPos, getDirectionFromPos.
void registerGameGlobalLuaFunctions();
