#include "framework/core/markup/mwmlnodetext.h"

#include <bit>
#include <cstring>

#include "framework/core/markup/mwmlarena.h"

namespace {
// Seven bytes of length: more than any address space holds.
constexpr uint64_t kSizeMask = (uint64_t{1} << 56) - 1;
static_assert(std::endian::native == std::endian::little, "the kind byte is the top byte of the length word");
} // namespace

std::string_view MWMLNodeText::view() const
{
    const uint8_t kind = kindOf();
    if (kind <= kInlineCapacity) return {m_bytes, kind};
    return {farData(), farSize()};
}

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

void MWMLNodeText::setInline(const char* data, size_t size)
{
    if (size > 0) std::memcpy(m_bytes, data, size);
    m_bytes[15] = static_cast<char>(size);
}

void MWMLNodeText::release()
{
    const uint8_t kind = kindOf();
    if (kind == kOnHeap)
        delete[] farData();
    else if (kind == kInArena)
        MWMLArena::discard(const_cast<char*>(farData()), farSize());
    m_bytes[15] = 0;
}

void MWMLNodeText::assign(std::string_view text)
{
    if (text.size() <= kInlineCapacity) {
        // Copied out first: the text may be this one's own.
        char copy[kInlineCapacity];
        if (!text.empty()) std::memcpy(copy, text.data(), text.size());
        release();
        setInline(copy, text.size());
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
