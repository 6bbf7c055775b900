#pragma once

// ProtocolGame as a script class.
void registerProtocolGameLuaFunctions();
