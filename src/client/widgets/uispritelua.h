#pragma once

// The Lua class UISprite.
void registerSpriteWidgetLuaFunctions();
