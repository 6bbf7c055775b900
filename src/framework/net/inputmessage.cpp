/*
 * Fills the message buffer and reads the less simple fields from it. The message spans
 * m_messageSize bytes from m_headerPos, and m_readPos moves through it. Filling copies to the read
 * position without moving it, so a caller that fills in steps has to advance between them. Reads
 * and writes that would pass their bounds throw before they touch the buffer.
 */
#include "framework/net/inputmessage.h"

#include "framework/net/crypt.h"
#include "framework/stdext/exception.h"

#include <cmath>
#include <zlib.h>

namespace {

constexpr uint8_t kZlibFooter[] = {0x00, 0x00, 0xFF, 0xFF};

std::string_view bytesOf(const uint8_t* bytes, size_t size)
{
    return {reinterpret_cast<const char*>(bytes), size};
}

} // namespace

void InputMessage::reset()
{
    // Only the positions are reset; old bytes stay in the array, outside the message.
    m_messageSize = 0;
    m_maxHeaderSize = messageHeaderSize();
    m_headerPos = m_readPos = m_maxHeaderSize;
}

void InputMessage::setHeaderSize(uint16_t size)
{
    // Moves the start back so that the body lands at m_maxHeaderSize: with 8 bytes of header space
    // and a size of 6, the message starts at 2. The size must not exceed the header space.
    m_headerPos = m_readPos = m_maxHeaderSize - size;
}

void InputMessage::fillBuffer(const uint8_t* bytes, uint16_t size)
{
    copyIn(bytesOf(bytes, size));
}

void InputMessage::setBuffer(std::string_view bytes)
{
    reset();
    copyIn(bytes);
    m_readPos += static_cast<uint32_t>(bytes.size());
}

void InputMessage::copyIn(std::string_view bytes)
{
    // The message's end grows too: bytes copied before it must not carry it past the array.
    checkWrite(m_readPos + bytes.size());
    checkWrite(m_headerPos + m_messageSize + bytes.size());
    std::memcpy(m_buffer.data() + m_readPos, bytes.data(), bytes.size());
    m_messageSize += static_cast<uint32_t>(bytes.size());
}

std::string InputMessage::getBuffer() const
{
    return std::string(bytesOf(m_buffer.data() + m_headerPos, m_messageSize));
}

std::string InputMessage::getString()
{
    const uint16_t length = getU16();
    // Checked before the copy; if it throws, the length has already been read.
    checkRead(length);
    std::string text(bytesOf(m_buffer.data() + m_readPos, length));
    m_readPos += length;
    return text;
}

double InputMessage::getDouble()
{
    const uint8_t precision = getU8();
    // The unsigned subtraction wraps, which makes negative values work: a raw 0 becomes
    // -2,147,483,647. With precision 2, a raw 2,147,495,992 becomes 12,345 and the result 123.45.
    const auto value = static_cast<int32_t>(getU32() - 2147483647U);
    return value / std::pow(10.0, precision);
}

bool InputMessage::decryptRsa(int size)
{
    checkRead(size);
    // A refusal leaves the read position at the block; otherwise it moves on by one byte, even
    // when that byte is not 0.
    if (!g_crypt.rsaDecrypt(m_buffer.data() + m_readPos, size)) return false;
    return getU8() == 0;
}

bool InputMessage::readChecksum()
{
    const uint32_t checksum = getU32();
    // Taken after getU32, so the checksum field itself is not counted.
    const auto unread = static_cast<uInt>(getUnreadSize());
    return checksum == adler32(adler32(0L, Z_NULL, 0), m_buffer.data() + m_readPos, unread);
}

void InputMessage::addZlibFooter()
{
    const uint8_t* end = m_buffer.data() + m_headerPos + m_messageSize;
    // The size test comes first, since in a shorter message the comparison would reach bytes
    // before its start.
    if (m_messageSize >= sizeof(kZlibFooter) &&
        std::memcmp(end - sizeof(kZlibFooter), kZlibFooter, sizeof(kZlibFooter)) == 0)
        return;
    checkWrite(m_headerPos + m_messageSize + sizeof(kZlibFooter));
    std::memcpy(m_buffer.data() + m_headerPos + m_messageSize, kZlibFooter, sizeof(kZlibFooter));
    m_messageSize += sizeof(kZlibFooter);
}

void InputMessage::throwReadPastEnd(int bytes) const
{
    throw stdext::exception("InputMessage eof reached (zadano {} B, readPos {}, headerPos {}, messageSize {}, "
                            "unread {})",
                            bytes, m_readPos, m_headerPos, m_messageSize, getUnreadSize());
}

void InputMessage::checkWrite(size_t end)
{
    // `end` is one past the last byte written, so a write that exactly fills the array is allowed.
    if (end > kMessageBufferSize) throw stdext::exception("InputMessage max buffer size reached");
}
