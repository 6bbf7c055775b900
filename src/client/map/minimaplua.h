#pragma once

// Binds `g_minimap` for scripts.
void registerMinimapLuaFunctions();
