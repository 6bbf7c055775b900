#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Byte order of the program's files and streams: the least significant byte first, whatever the host's
// order, byte by byte so that no alignment is needed. One reader and one writer for each of the 16-, 32-
// and 64-bit integer types, signed ones as two's complement.
template <typename T>
concept LittleEndianInteger = std::integral<T> &&(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

template <LittleEndianInteger T> constexpr T readLittleEndian(const uint8_t* bytes)
{
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        value = static_cast<std::make_unsigned_t<T>>((value << 8) | bytes[i]);
    return static_cast<T>(value);
}

template <LittleEndianInteger T> constexpr void writeLittleEndian(uint8_t* bytes, T value)
{
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i, bits = static_cast<std::make_unsigned_t<T>>(bits >> 8))
        bytes[i] = static_cast<uint8_t>(bits & 0xFF);
}
