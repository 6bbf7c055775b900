#pragma once

// The Lua class UIGraph.
void registerGraphLuaFunctions();
