/*
 * Encrypts and decrypts a buffer in place with XTEA, in independent 8-byte blocks. Both directions
 * share one template that loads a batch of blocks into two word arrays, runs all cycles over them
 * and stores them back. Decryption performs the same steps backwards.
 */
#include "framework/net/xtea.h"

#include <algorithm>

namespace xtea {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9;
// Each cycle updates both halves of a block, which makes 64 rounds.
constexpr int kCycles = 32;
// Blocks are taken a batch at a time, each cycle applied to the whole batch before the next: the same
// result as block by block, but the compiler can run the blocks of a batch side by side.
constexpr size_t kBatch = 32;

// Built byte by byte, so the word is little-endian on any host and the data needs no alignment.
uint32_t loadWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void storeWord(uint8_t* bytes, uint32_t word)
{
    bytes[0] = static_cast<uint8_t>(word);
    bytes[1] = static_cast<uint8_t>(word >> 8);
    bytes[2] = static_cast<uint8_t>(word >> 16);
    bytes[3] = static_cast<uint8_t>(word >> 24);
}

template <bool Encrypt> void cipher(uint8_t* data, size_t size, const Key& key)
{
    uint32_t y[kBatch];
    uint32_t z[kBatch];
    // Only whole blocks are handled: with a size of 20, two blocks change and the last 4 bytes
    // stay as they are.
    const size_t blocks = size / 8;
    for (size_t first = 0; first < blocks; first += kBatch) {
        // The last batch may be short: 40 blocks are done as 32 and then 8.
        const size_t count = std::min(kBatch, blocks - first);
        uint8_t* batch = data + first * 8;
        for (size_t i = 0; i < count; ++i) {
            y[i] = loadWord(batch + i * 8);
            z[i] = loadWord(batch + i * 8 + 4);
        }
        if constexpr (Encrypt) {
            uint32_t sum = 0;
            for (int cycle = 0; cycle < kCycles; ++cycle) {
                // The key words depend on sum alone, so one pair serves the whole batch. In the
                // first cycle sum is 0 and picks key[0]; after the addition it is 0x9E3779B9 and
                // picks key[3].
                const uint32_t before = sum + key[sum & 3];
                sum += kDelta;
                const uint32_t after = sum + key[(sum >> 11) & 3];
                for (size_t i = 0; i < count; ++i) {
                    y[i] += (((z[i] << 4) ^ (z[i] >> 5)) + z[i]) ^ before;
                    // Uses the y just updated, so these two lines cannot change places.
                    z[i] += (((y[i] << 4) ^ (y[i] >> 5)) + y[i]) ^ after;
                }
            }
        } else {
            // The value encryption ends with, 0xC6EF3720 after wrapping to 32 bits; it counts back
            // down to 0.
            uint32_t sum = kDelta * kCycles;
            for (int cycle = 0; cycle < kCycles; ++cycle) {
                const uint32_t after = sum + key[(sum >> 11) & 3];
                sum -= kDelta;
                const uint32_t before = sum + key[sum & 3];
                for (size_t i = 0; i < count; ++i) {
                    // z is undone first, while y still has the value that encryption used to
                    // change z.
                    z[i] -= (((y[i] << 4) ^ (y[i] >> 5)) + y[i]) ^ after;
                    y[i] -= (((z[i] << 4) ^ (z[i] >> 5)) + z[i]) ^ before;
                }
            }
        }
        for (size_t i = 0; i < count; ++i) {
            storeWord(batch + i * 8, y[i]);
            storeWord(batch + i * 8 + 4, z[i]);
        }
    }
}

} // namespace

void encrypt(uint8_t* data, size_t size, const Key& key)
{
    cipher<true>(data, size, key);
}

void decrypt(uint8_t* data, size_t size, const Key& key)
{
    cipher<false>(data, size, key);
}

} // namespace xtea
