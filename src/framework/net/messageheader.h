#pragma once

#include <cstddef>
#include <cstdint>

// What the two game message buffers share: the size of their array and the header space kept in front of
// a message, which follows the game's client version.
inline constexpr size_t kMessageBufferSize = 65536;

// The client version lives in the game state, which the framework cannot see: the client installs its reader
// when it starts. Without one (the framework alone, before the client's start-up) the version reads as 0.
using ClientVersionReader = uint16_t (*)();
void setMessageClientVersionReader(ClientVersionReader reader);
// The game's client version through the installed reader; the framing reads it too.
uint16_t messageClientVersion();

// The header space of a message made or reset now: 8 bytes below client version 1405, 7 from 1405 on (the
// layout whose length field counts 8-byte blocks).
inline constexpr uint8_t kHeaderSizeBelow1405 = 8;
inline constexpr uint8_t kBlockLayoutHeaderSize = 7;
uint8_t messageHeaderSize();
