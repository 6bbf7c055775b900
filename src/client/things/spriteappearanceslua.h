#pragma once

// The script API of `g_spriteAppearances`.
void registerSpriteAppearancesLuaFunctions();
