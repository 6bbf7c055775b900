#pragma once

// Missile as a script class.
void registerMissileLuaFunctions();
