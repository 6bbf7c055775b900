#pragma once

#include <string>

// The world name lives in the game state, where the framework cannot see it: the client installs its reader
// when it starts (the client version comes through the message buffers' reader). Without one the name reads
// as empty.
using WorldNameReader = std::string (*)();
void setProtocolWorldNameReader(WorldNameReader worldName);

std::string protocolWorldName();
