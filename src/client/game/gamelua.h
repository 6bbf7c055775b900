#pragma once

// The script API of the game setup (`g_gameConfig`) and of the game (`g_game`), in that order.
void registerGameLuaFunctions();
