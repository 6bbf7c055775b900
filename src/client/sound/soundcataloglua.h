#pragma once

// Adds the catalog's functions to the g_sounds table that the framework's registration made.
void registerSoundCatalogLuaFunctions();
