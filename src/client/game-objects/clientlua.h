#pragma once

// The script API of the client object (`g_client`): the opacities of magic effects and missiles.
void registerClientObjectLuaFunctions();
