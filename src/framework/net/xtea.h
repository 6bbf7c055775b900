#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The XTEA block cipher of the game framing: 32 cycles over 8-byte blocks, each read as two little-endian
// words, every block on its own (no chaining, no initial vector).
namespace xtea {

using Key = std::array<uint32_t, 4>;

// Both work in place on `size` bytes, a multiple of 8 (a shorter tail is left as it is).
void encrypt(uint8_t* data, size_t size, const Key& key);
void decrypt(uint8_t* data, size_t size, const Key& key);

} // namespace xtea
