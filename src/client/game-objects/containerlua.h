#pragma once

// Class Container, right after ProtocolGame.
void registerContainerLuaFunctions();
