/*
 * Reads one node of a tree of marked, escaped bytes from a stream that all its nodes share. A node
 * first remembers only where its content starts; the first value read makes unserialize copy its
 * own bytes, without those of its children, into a buffer that the getters then consume.
 * getChildren goes back to the stream and returns the direct children, still unread. Since the
 * stream position is shared, both seek to the node's start first.
 */
#include "framework/core/resources/binarytree.h"

#include "framework/core/resources/filestream.h"
#include "framework/core/resources/littleendian.h"
#include "framework/stdext/exception.h"

#include <fmt/format.h>

namespace {
// Held by m_pos until the node's bytes are in the buffer.
constexpr uint32_t kUnread = 0xFFFFFFFF;
} // namespace

BinaryTree::BinaryTree(const FileStreamPtr& fin) : m_fin(fin), m_pos(kUnread), m_startPos(fin->tell()) {}

void BinaryTree::skipNodes()
{
    // Iterative, so that a corrupt or hostile file can neither overflow the stack nor nest without end.
    uint32_t depth = 1;
    // The node's own start mark is already consumed, hence depth 1: start, end, end takes it to 2,
    // 1, 0 and stops just behind the node.
    while (depth > 0) {
        switch (m_fin->getU8()) {
        case FileStream::kEscape:
            // The byte after an escape is data, even when it equals a mark, and must not change
            // the depth.
            m_fin->getU8();
            break;
        case FileStream::kNodeStart:
            if (++depth > kMaxDepth)
                m_fin->throwError(fmt::format("BinaryTree: nodes nested deeper than {} levels", kMaxDepth));
            break;
        case FileStream::kNodeEnd:
            --depth;
            break;
        default:
            break;
        }
    }
}

void BinaryTree::unserialize()
{
    if (m_pos != kUnread) return;
    m_fin->seek(m_startPos);
    std::vector<uint8_t> buffer;
    while (true) {
        const uint8_t byte = m_fin->getU8();
        if (byte == FileStream::kNodeEnd) break;
        if (byte == FileStream::kNodeStart)
            skipNodes();
        else
            buffer.push_back(byte == FileStream::kEscape ? m_fin->getU8() : byte);
    }
    // Only a node read to its end counts as read; a failure above leaves it to be read again.
    m_buffer = std::move(buffer);
    m_pos = 0;
}

BinaryTreeVec BinaryTree::getChildren()
{
    BinaryTreeVec children;
    m_fin->seek(m_startPos);
    while (true) {
        const uint8_t byte = m_fin->getU8();
        if (byte == FileStream::kNodeEnd) break;
        if (byte == FileStream::kEscape) {
            m_fin->getU8();
        } else if (byte == FileStream::kNodeStart) {
            auto child = std::make_shared<BinaryTree>(m_fin);
            // The child took its start from the current stream position; skipping it now brings
            // the stream to its next sibling.
            child->skipNodes();
            children.push_back(std::move(child));
        }
    }
    return children;
}

void BinaryTree::seek(uint32_t position)
{
    unserialize();
    // The position just past the last byte is allowed.
    if (position > m_buffer.size()) throw stdext::exception(std::string("BinaryTree: seek failed"));
    m_pos = position;
}

void BinaryTree::skip(uint32_t count)
{
    unserialize();
    // Added in 64 bits, because 10 + 0xFFFFFFFF would wrap to 9 in 32 bits and pass the check.
    if (uint64_t(m_pos) + count > m_buffer.size()) throw stdext::exception(std::string("BinaryTree: seek failed"));
    m_pos += count;
}

template <typename T> T BinaryTree::readValue(const char* failure)
{
    unserialize();
    // m_pos never exceeds the buffer size here, so the subtraction cannot wrap.
    if (m_buffer.size() - m_pos < sizeof(T)) throw stdext::exception(std::string(failure));
    T value;
    if constexpr (sizeof(T) == 1)
        value = m_buffer[m_pos];
    else
        value = readLittleEndian<T>(m_buffer.data() + m_pos);
    m_pos += sizeof(T);
    return value;
}

uint8_t BinaryTree::getU8()
{
    return readValue<uint8_t>("BinaryTree: getU8 failed");
}
uint16_t BinaryTree::getU16()
{
    return readValue<uint16_t>("BinaryTree: getU16 failed");
}
uint32_t BinaryTree::getU32()
{
    return readValue<uint32_t>("BinaryTree: getU32 failed");
}
uint64_t BinaryTree::getU64()
{
    return readValue<uint64_t>("BinaryTree: getU64 failed");
}

std::string BinaryTree::getString(uint16_t length)
{
    unserialize();
    const uint32_t start = m_pos;
    // Zero means that the length is stored in front of the text: 03 00 and then "abc" moves the
    // position by 5.
    if (length == 0) length = getU16();
    if (uint64_t(m_pos) + length > m_buffer.size()) {
        m_pos = start; // a failed read moves nothing
        throw stdext::exception(std::string("BinaryTree: getString failed: string length exceeded buffer size."));
    }
    std::string text(reinterpret_cast<const char*>(m_buffer.data() + m_pos), length);
    m_pos += length;
    return text;
}

Point BinaryTree::getPoint()
{
    unserialize();
    // Checked for both bytes at once, so that a single remaining byte is not consumed by a failed
    // read.
    if (m_buffer.size() - m_pos < 2) throw stdext::exception(std::string("BinaryTree: getU8 failed"));
    const uint8_t x = getU8();
    const uint8_t y = getU8();
    return {x, y};
}
