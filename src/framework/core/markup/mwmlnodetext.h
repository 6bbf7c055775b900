#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class MWMLArena;

// A node's tag or value in 16 bytes: up to 15 characters inside, a longer text in the arena of the parse that
// gave it (freed with the arena) or on the heap. A large document holds two texts per node, most of them a
// word or two long, so this keeps nodes small and spares the parse one heap block per long text.
class MWMLNodeText
{
public:
    static constexpr size_t kInlineCapacity = 15;

    MWMLNodeText() = default;
    ~MWMLNodeText()
    {
        if (isFar()) releaseFar();
    }
    MWMLNodeText(const MWMLNodeText&) = delete;
    MWMLNodeText& operator=(const MWMLNodeText&) = delete;

    std::string_view view() const
    {
        return isFar() ? std::string_view(farData(), farSize()) : std::string_view(m_bytes, kindOf());
    }
    std::string str() const { return std::string(view()); }
    bool empty() const { return kindOf() == 0; }
    bool operator==(const MWMLNodeText& other) const
    {
        // Equal bytes: the same inline text, or the same far buffer.
        if (std::memcmp(m_bytes, other.m_bytes, sizeof(m_bytes)) == 0) return true;
        return (isFar() || other.isFar()) && view() == other.view();
    }

    // A longer text goes on the heap.
    void assign(std::string_view text)
    {
        if (text.size() <= kInlineCapacity)
            assignInline(text);
        else
            assignFar(text);
    }
    // A longer text goes in the arena, which must be open.
    void assign(std::string_view text, MWMLArena& arena)
    {
        if (text.size() <= kInlineCapacity)
            assignInline(text);
        else
            assignFar(text, arena);
    }

private:
    // Seven bytes of length, more than any address space holds; the kind byte is the top byte of the word.
    static constexpr uint64_t kSizeMask = (uint64_t{1} << 56) - 1;
    static_assert(std::endian::native == std::endian::little);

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
                bytes.head = static_cast<uint8_t>(from[0]) |
                             static_cast<uint64_t>(static_cast<uint8_t>(from[size / 2])) << 8 |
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
    // The last byte: the length of an inline text, or where a longer one is.
    enum Kind : uint8_t
    {
        kInArena = 0x40,
        kOnHeap = 0x80,
    };

    uint8_t kindOf() const { return static_cast<uint8_t>(m_bytes[15]); }
    bool isFar() const { return kindOf() > kInlineCapacity; }
    const char* farData() const
    {
        const char* data;
        std::memcpy(&data, m_bytes, sizeof(data));
        return data;
    }
    size_t farSize() const
    {
        uint64_t sizeAndKind;
        std::memcpy(&sizeAndKind, m_bytes + 8, sizeof(sizeAndKind));
        return static_cast<size_t>(sizeAndKind & kSizeMask);
    }
    void setFar(const char* data, size_t size, Kind kind);
    void assignInline(std::string_view text)
    {
        // Read before this text's own buffer goes: the text may lie in it.
        const ShortBytes bytes = ShortBytes::load(text.data(), text.size());
        if (isFar()) releaseFar();
        std::memset(m_bytes, 0, sizeof(m_bytes));
        bytes.store(m_bytes, text.size());
        m_bytes[15] = static_cast<char>(text.size());
    }
    void assignFar(std::string_view text);
    void assignFar(std::string_view text, MWMLArena& arena);
    void releaseFar();

    // An inline text's characters, zeros after them, so that equal inline texts have equal bytes; or the
    // address (bytes 0-7) and length (bytes 8-14) of a longer one.
    alignas(8) char m_bytes[16]{};
};
