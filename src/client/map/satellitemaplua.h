#pragma once

// Binds `g_satelliteMap` for scripts.
void registerSatelliteMapLuaFunctions();
