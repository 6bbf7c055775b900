#include "framework/core/markup/mwmlnodetext.h"

#include <bit>
#include <cstring>

#include "framework/core/markup/mwmlarena.h"

namespace {
// Seven bytes of length: more than any address space holds.
constexpr uint64_t kSizeMask = (uint64_t{1} << 56) - 1;
static_assert(std::endian::native == std::endian::little, "the kind byte is the top byte of the length word");

// Up to 15 bytes in two words, for copies of short texts without a library call per copy: overlapping head
// and tail pieces, all read before any is written.
struct ShortBytes
{
    uint64_t head{0};
    uint64_t tail{0};

    static ShortBytes load(const char* from, size_t size)
    {
        ShortBytes bytes;
        if (size >= 8) {
            std::memcpy(&bytes.head, from, 8);
            std::memcpy(&bytes.tail, from + size - 8, 8);
        } else if (size >= 4) {
            uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            bytes.head = head;
            bytes.tail = tail;
        } else if (size > 0) {
            bytes.head = static_cast<uint8_t>(from[0]) | static_cast<uint64_t>(static_cast<uint8_t>(from[size / 2])) << 8 |
                         static_cast<uint64_t>(static_cast<uint8_t>(from[size - 1])) << 16;
        }
        return bytes;
    }

    void store(char* to, size_t size) const
    {
        if (size >= 8) {
            std::memcpy(to, &head, 8);
            std::memcpy(to + size - 8, &tail, 8);
        } else if (size >= 4) {
            const auto head32 = static_cast<uint32_t>(head);
            const auto tail32 = static_cast<uint32_t>(tail);
            std::memcpy(to, &head32, 4);
            std::memcpy(to + size - 4, &tail32, 4);
        } else if (size > 0) {
            to[0] = static_cast<char>(head);
            to[size / 2] = static_cast<char>(head >> 8);
            to[size - 1] = static_cast<char>(head >> 16);
        }
    }
};
} // namespace

const char* MWMLNodeText::farData() const
{
    const char* data;
    std::memcpy(&data, m_bytes, sizeof(data));
    return data;
}

size_t MWMLNodeText::farSize() const
{
    uint64_t sizeAndKind;
    std::memcpy(&sizeAndKind, m_bytes + 8, sizeof(sizeAndKind));
    return static_cast<size_t>(sizeAndKind & kSizeMask);
}

void MWMLNodeText::setFar(const char* data, size_t size, Kind kind)
{
    const uint64_t sizeAndKind = static_cast<uint64_t>(size) | (uint64_t{kind} << 56);
    std::memcpy(m_bytes, &data, sizeof(data));
    std::memcpy(m_bytes + 8, &sizeAndKind, sizeof(sizeAndKind));
}


void MWMLNodeText::releaseFar()
{
    if (kindOf() == kOnHeap)
        delete[] farData();
    else
        MWMLArena::discard(const_cast<char*>(farData()), farSize());
}

void MWMLNodeText::assign(std::string_view text)
{
    if (text.size() <= kInlineCapacity) {
        // Read before this text's own buffer goes: the text may lie in it.
        const ShortBytes bytes = ShortBytes::load(text.data(), text.size());
        if (kindOf() > kInlineCapacity) releaseFar();
        bytes.store(m_bytes, text.size());
        m_bytes[15] = static_cast<char>(text.size());
        return;
    }
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    release();
    setFar(data, text.size(), kOnHeap);
}

void MWMLNodeText::assign(std::string_view text, MWMLArena& arena)
{
    if (text.size() <= kInlineCapacity) return assign(text);
    char* data = static_cast<char*>(arena.allocate(text.size()));
    std::memcpy(data, text.data(), text.size());
    release();
    setFar(data, text.size(), kInArena);
}
