#pragma once

// `g_things` as a script singleton.
void registerThingTypeManagerLuaFunctions();
