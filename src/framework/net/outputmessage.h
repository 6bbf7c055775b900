#pragma once

#include "framework/luaengine/luaobject.h"
#include "framework/net/messageheader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The buffer every outgoing game message is written into: typed little-endian appends, and header space in
// front into which the framing prepends its fields without moving the body. Positions are held in 32 bits so
// that a message reaching the array's last byte keeps its true end (65,536).
class OutputMessage : public LuaObject
{
    static_assert(std::endian::native == std::endian::little, "the typed appends copy the wire's byte order");

public:
    OutputMessage() { reset(); }

    // Empties the message and takes the header space of the current client version.
    void reset();
    // Resets, then appends the bytes.
    void setBuffer(std::string_view bytes);
    std::string getBuffer() const;

    void addU8(uint8_t value) { add(value); }
    void addU16(uint16_t value) { add(value); }
    void addU32(uint32_t value) { add(value); }
    void addU64(uint64_t value) { add(value); }
    // A 16-bit length, then the bytes.
    void addString(std::string_view text);
    // The bytes without a length.
    void addBytes(std::string_view bytes);
    void addPaddingBytes(int count, uint8_t byte);

    uint16_t getMessageSize() const { return static_cast<uint16_t>(m_messageSize); }
    uint32_t getWritePos() const { return m_writePos; }
    // Scripts may move the end or the size, but never so that the message or its RSA block leaves the array.
    void setMessageSize(uint16_t size);
    void setWritePos(uint16_t position);

    bool canWrite(size_t bytes) const;

    // The framing's prepends, into the header space: no bounds check, the space fits the largest header.
    void writeChecksum();
    void writeSequence(uint32_t sequence) { prepend(sequence); }
    void writeMessageSize() { prepend(static_cast<uint16_t>(m_messageSize)); }
    void writeBlockCount() { prepend(static_cast<uint16_t>((m_messageSize - 4) / 8)); }
    // Pads the body to a multiple of 8 with the count byte that precedes it.
    void addPaddingCount();
    // Where XTEA encryption starts: the message's start in the block layout, else behind the length field.
    uint8_t* getXteaEncryptionBuffer();

private:
    void checkWrite(size_t bytes) const;
    void append(std::string_view bytes);
    uint8_t* end() { return m_buffer.data() + m_writePos; }

    template <typename T> void add(T value)
    {
        checkWrite(sizeof(T));
        std::memcpy(end(), &value, sizeof(T));
        m_writePos += sizeof(T);
        m_messageSize += sizeof(T);
    }
    template <typename T> void prepend(T value)
    {
        m_headerPos -= sizeof(T);
        std::memcpy(m_buffer.data() + m_headerPos, &value, sizeof(T));
        m_messageSize += sizeof(T);
    }

    uint8_t m_maxHeaderSize = 0;
    uint32_t m_headerPos = 0;
    uint32_t m_writePos = 0;
    uint32_t m_messageSize = 0;
    std::array<uint8_t, kMessageBufferSize> m_buffer;
};
