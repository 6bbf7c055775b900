#pragma once

// Class LocalPlayer with its state functions, right after the creature kinds.
void registerLocalPlayerLuaFunctions();
