#pragma once

// The table g_map with the functions of the map's storage, things and creatures.
void registerMapLuaFunctions();
