#pragma once

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Protobuf wire bytes composed by hand, so that a field number or type wrong in a schema fails its test
// instead of being written and read back by the same mistake.
namespace wire {

inline std::string varint(int64_t value)
{
    auto bits = static_cast<uint64_t>(value);
    std::string out;
    do {
        const auto low = static_cast<char>(bits & 0x7F);
        bits >>= 7;
        out += bits ? static_cast<char>(low | 0x80) : low;
    } while (bits);
    return out;
}

inline std::string number(int field, int64_t value)
{
    return varint(field << 3) + varint(value);
}

// A length-delimited field: a message, a text or a packed list.
inline std::string nested(int field, const std::string& body)
{
    return varint((field << 3) | 2) + varint(static_cast<int64_t>(body.size())) + body;
}

inline std::string packed(int field, const std::vector<int64_t>& values)
{
    std::string body;
    for (const int64_t value : values)
        body += varint(value);
    return nested(field, body);
}

// A float as four little-endian bytes (wire type 5).
inline std::string fixed32(int field, float value)
{
    std::string out = varint((field << 3) | 5);
    for (uint32_t bits = std::bit_cast<uint32_t>(value), i = 0; i < 4; ++i, bits >>= 8)
        out += static_cast<char>(bits & 0xFF);
    return out;
}

// The message the bytes parse into; a parse failure fails the test.
template <typename Message> Message parsed(const std::string& bytes)
{
    Message message;
    EXPECT_TRUE(message.ParseFromString(bytes));
    return message;
}

} // namespace wire
