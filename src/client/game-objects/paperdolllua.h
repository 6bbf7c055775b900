#pragma once

// `g_paperdolls` as a script singleton.
void registerPaperdollManagerLuaFunctions();
// Paperdoll as a script class.
void registerPaperdollLuaFunctions();
