#pragma once

#include "framework/net/messageheader.h"

#include <cstdint>
#include <string>

// What the game framing reads of the game state, which lives in the client where the framework cannot see
// it: the client installs the readers when it starts. Without them the version reads 0 and the world name
// as empty.
using WorldNameReader = std::string (*)();
void setProtocolGameStateReaders(ClientVersionReader clientVersion, WorldNameReader worldName);

uint16_t protocolClientVersion();
std::string protocolWorldName();
