/*
 * Builds a message outwards from a point behind the reserved header space: appends move the write
 * position up, prepends move the header position down, and both add to the message size. The
 * buffer read back therefore includes the fields prepended so far. Appends check their room before
 * copying, so one that throws adds nothing.
 */
#include "framework/net/outputmessage.h"

#include "framework/stdext/exception.h"

#include <zlib.h>

namespace {

constexpr size_t kMaxStringLength = kMessageBufferSize;

[[noreturn]] void throwBufferFull()
{
    throw stdext::exception("OutputMessage max buffer size reached");
}

} // namespace

void OutputMessage::reset()
{
    m_messageSize = 0;
    m_maxHeaderSize = messageHeaderSize();
    m_headerPos = m_writePos = m_maxHeaderSize;
}

void OutputMessage::setBuffer(std::string_view bytes)
{
    reset();
    addBytes(bytes);
}

std::string OutputMessage::getBuffer() const
{
    return std::string(reinterpret_cast<const char*>(m_buffer.data() + m_headerPos), m_messageSize);
}

void OutputMessage::addString(std::string_view text)
{
    if (text.size() > kMaxStringLength) throw stdext::exception("string length > {}", kMaxStringLength);
    // Length and text are checked together, so no lone length is left behind when the text does
    // not fit. What passes is at most 65,534 bytes long, so the 16-bit length holds it.
    checkWrite(text.size() + 2);
    addU16(static_cast<uint16_t>(text.size()));
    append(text);
}

void OutputMessage::addBytes(std::string_view bytes)
{
    checkWrite(bytes.size());
    append(bytes);
}

void OutputMessage::addPaddingBytes(int count, uint8_t byte)
{
    if (count <= 0) return;
    const auto bytes = static_cast<size_t>(count);
    checkWrite(bytes);
    std::memset(end(), byte, bytes);
    m_writePos += static_cast<uint32_t>(bytes);
    m_messageSize += static_cast<uint32_t>(bytes);
}

void OutputMessage::append(std::string_view bytes)
{
    std::memcpy(end(), bytes.data(), bytes.size());
    m_writePos += static_cast<uint32_t>(bytes.size());
    m_messageSize += static_cast<uint32_t>(bytes.size());
}

void OutputMessage::setMessageSize(uint16_t size)
{
    if (m_headerPos + size > kMessageBufferSize) throwBufferFull();
    m_messageSize = size;
}

void OutputMessage::setWritePos(uint16_t position)
{
    // No upper check is needed: a 16-bit position ends at 65,535, still inside the array.
    if (position < m_headerPos) throwBufferFull();
    m_writePos = position;
}

bool OutputMessage::canWrite(size_t bytes) const
{
    // The setters may have left the message's end apart from the write position: neither may pass the array.
    return bytes + m_writePos <= kMessageBufferSize && bytes + m_headerPos + m_messageSize <= kMessageBufferSize;
}

void OutputMessage::checkWrite(size_t bytes) const
{
    if (!canWrite(bytes)) throwBufferFull();
}

void OutputMessage::writeChecksum()
{
    // Covers what the message holds at this moment: fields prepended earlier are summed, later
    // ones are not.
    prepend(static_cast<uint32_t>(adler32(adler32(0L, Z_NULL, 0), m_buffer.data() + m_headerPos, m_messageSize)));
}

void OutputMessage::addPaddingCount()
{
    // The count byte itself fills the last place: a body of 5 gets 2 bytes of padding and 5 + 2 +
    // 1 = 8, a body of 8 gets 7 and makes 16.
    const auto padding = static_cast<uint8_t>(7 - m_messageSize % 8);
    addPaddingBytes(padding, 0);
    prepend(padding);
}

uint8_t* OutputMessage::getXteaEncryptionBuffer()
{
    // Decided by the header space taken at reset, so a later version change does not switch the
    // layout of a message already begun.
    if (m_maxHeaderSize == kBlockLayoutHeaderSize) return m_buffer.data() + m_headerPos;
    return m_buffer.data() + m_maxHeaderSize - 2;
}
