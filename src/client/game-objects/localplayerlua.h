#pragma once

// Class LocalPlayer with its walking and state functions, right after the creature kinds.
void registerLocalPlayerLuaFunctions();
