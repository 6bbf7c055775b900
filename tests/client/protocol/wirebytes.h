#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The server's fields as bytes, for messages written out by hand.
namespace wire {

inline std::string u8(uint8_t value)
{
    return std::string(1, static_cast<char>(value));
}
// Little-endian, as every number of the game protocol.
inline std::string u16(uint16_t value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
inline std::string u32(uint32_t value)
{
    return u16(static_cast<uint16_t>(value)) + u16(static_cast<uint16_t>(value >> 16));
}
inline std::string u64(uint64_t value)
{
    return u32(static_cast<uint32_t>(value)) + u32(static_cast<uint32_t>(value >> 32));
}
inline std::string str(const std::string& text)
{
    return u16(static_cast<uint16_t>(text.size())) + text;
}
// A double as the server writes it: the precision, then the value scaled by it and shifted by 2^31 - 1.
inline std::string dbl(uint8_t precision, int32_t scaled)
{
    return u8(precision) + u32(static_cast<uint32_t>(scaled) + 0x7FFFFFFFu);
}
// Bytes of those values, one byte each.
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}

} // namespace wire
