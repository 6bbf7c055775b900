#pragma once

// The script API of `g_sprites`.
void registerSpriteManagerLuaFunctions();
