#pragma once

// The game's script API, registered after the framework's, in the order of its owners.
void registerClientLuaFunctions();
