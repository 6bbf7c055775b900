#pragma once

// Effect as a script class.
void registerEffectLuaFunctions();
