/*
 * Builds binary data in memory: the integer writers share one byte loop, the calls chain, and
 * take() hands the finished string over without a copy.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Little-endian bytes appended to a string, as the asset generators write their files.
class AssetBytes
{
public:
    AssetBytes& u8(uint8_t value)
    {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    AssetBytes& u16(uint16_t value) { return little(value, 2); }
    AssetBytes& u32(uint32_t value) { return little(value, 4); }
    AssetBytes& u64(uint64_t value) { return little(value, 8); }
    // A 16-bit length, then the text.
    AssetBytes& text(std::string_view text)
    {
        // The length field holds at most 65535, so the text must not be longer than that.
        u16(static_cast<uint16_t>(text.size()));
        return raw(text);
    }
    AssetBytes& raw(std::string_view bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    AssetBytes& zeros(size_t count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }

    size_t size() const { return m_bytes.size(); }
    const std::string& str() const { return m_bytes; }
    // Moves the bytes out, so the object should not be read afterwards.
    std::string take() { return std::move(m_bytes); }

private:
    AssetBytes& little(uint64_t value, int bytes)
    {
        // Lowest byte first: 0x1234 with two bytes appends 0x34, then 0x12.
        for (int i = 0; i < bytes; ++i, value >>= 8)
            m_bytes.push_back(static_cast<char>(value & 0xFF));
        return *this;
    }

    std::string m_bytes;
};
