#pragma once

#include "framework/luaengine/luaobject.h"
#include "framework/net/messageheader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The buffer every incoming game message is read from: typed little-endian reads that refuse to pass the
// message's end, with header space in front so that the framing's fields land before the body in place.
// Positions are held in 32 bits so that a message reaching the array's last byte keeps its true end (65,536).
class InputMessage : public LuaObject
{
    static_assert(std::endian::native == std::endian::little, "the typed reads copy the wire's byte order");

public:
    InputMessage() { reset(); }

    // Empties the message and takes the header space of the current client version.
    void reset();
    // Makes room for an n-byte header that the next fill writes.
    void setHeaderSize(uint16_t size);
    // Copies bytes to the read position, which stays put; the message grows by them.
    void fillBuffer(const uint8_t* bytes, uint16_t size);
    // Resets, then copies the bytes as the message; the read position ends after them.
    void setBuffer(std::string_view bytes);
    std::string getBuffer() const;

    // Unchecked: a later read is still bounded by the message.
    void skipBytes(uint16_t bytes) { m_readPos += bytes; }
    // Checked like a read, for a run whose length the sender chose: one past the message's end raises the
    // end-of-data error and leaves the read position.
    void skipRead(uint32_t bytes)
    {
        if (bytes > static_cast<uint32_t>(kMessageBufferSize)) [[unlikely]]
            throwReadPastEnd(static_cast<int>(kMessageBufferSize) + 1);
        checkRead(static_cast<int>(bytes));
        m_readPos += bytes;
    }
    uint32_t getReadPos() const { return m_readPos; }
    // Unchecked, like skipBytes: for going back to a position already read.
    void setReadPos(uint32_t position) { m_readPos = position; }
    uint32_t getHeaderPos() const { return m_headerPos; }
    // The bytes from the read position to the message's end, without reading them.
    std::string_view unreadBytes() const
    {
        const int unread = getUnreadSize();
        return unread <= 0 ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(m_buffer.data() + m_readPos),
                                              static_cast<size_t>(unread));
    }
    // The whole message from the header position, as getBuffer copies it.
    std::string_view messageBytes() const
    {
        return {reinterpret_cast<const char*>(m_buffer.data() + m_headerPos), m_messageSize};
    }

    uint8_t getU8() { return get<uint8_t>(); }
    uint16_t getU16() { return get<uint16_t>(); }
    uint32_t getU32() { return get<uint32_t>(); }
    uint64_t getU64() { return get<uint64_t>(); }
    int64_t getI64() { return static_cast<int64_t>(get<uint64_t>()); }
    // A 16-bit length, then that many bytes.
    std::string getString();
    // A precision byte p and a 32-bit value v offset by 2^31 - 1: (v - 2,147,483,647) / 10^p.
    double getDouble();

    uint8_t peekU8() { return peek<uint8_t>(); }
    uint16_t peekU16() { return peek<uint16_t>(); }
    uint32_t peekU32() { return peek<uint32_t>(); }
    uint64_t peekU64() { return peek<uint64_t>(); }

    // Decrypts the RSA block of the given size at the read position in place and reads its first byte, which
    // must be 0; false when the key refuses the block.
    bool decryptRsa(int size);
    // Reads a 32-bit Adler-32 and tells whether it matches the unread bytes after it.
    bool readChecksum();
    // Ends the message with the 00 00 FF FF that raw inflate needs to finish, unless it ends so already.
    void addZlibFooter();

    int getReadSize() const { return static_cast<int>(m_readPos) - static_cast<int>(m_headerPos); }
    int getUnreadSize() const { return static_cast<int>(m_headerPos + m_messageSize) - static_cast<int>(m_readPos); }
    uint16_t getMessageSize() const { return static_cast<uint16_t>(m_messageSize); }
    bool eof() const { return getReadSize() >= static_cast<int>(m_messageSize); }
    bool canRead(int bytes) const
    {
        return getReadSize() + bytes <= static_cast<int>(m_messageSize) &&
               static_cast<int64_t>(m_readPos) + bytes <= static_cast<int64_t>(kMessageBufferSize);
    }

private:
    // Inline: every field of every message passes here.
    void checkRead(int bytes) const
    {
        if (!canRead(bytes)) [[unlikely]]
            throwReadPastEnd(bytes);
    }
    [[noreturn, gnu::cold]] void throwReadPastEnd(int bytes) const;
    // Refuses a write whose end index would pass the array.
    static void checkWrite(size_t end);
    void copyIn(std::string_view bytes);

    template <typename T> T get()
    {
        checkRead(sizeof(T));
        T value;
        std::memcpy(&value, m_buffer.data() + m_readPos, sizeof(T));
        m_readPos += sizeof(T);
        return value;
    }
    template <typename T> T peek()
    {
        const T value = get<T>();
        m_readPos -= sizeof(T);
        return value;
    }

    uint8_t m_maxHeaderSize = 0;
    uint32_t m_headerPos = 0;
    uint32_t m_readPos = 0;
    uint32_t m_messageSize = 0;
    std::array<uint8_t, kMessageBufferSize> m_buffer;
};
