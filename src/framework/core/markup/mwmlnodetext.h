#pragma once

#include <cstddef>
#include <cstdint>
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
        if (kindOf() > kInlineCapacity) releaseFar();
    }
    MWMLNodeText(const MWMLNodeText&) = delete;
    MWMLNodeText& operator=(const MWMLNodeText&) = delete;

    std::string_view view() const
    {
        const uint8_t kind = kindOf();
        return kind <= kInlineCapacity ? std::string_view(m_bytes, kind) : std::string_view(farData(), farSize());
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return kindOf() == 0; }

    // A longer text goes on the heap.
    void assign(std::string_view text);
    // A longer text goes in the arena, which must be open.
    void assign(std::string_view text, MWMLArena& arena);

private:
    // The last byte: the length of an inline text, or where a longer one is.
    enum Kind : uint8_t
    {
        kInArena = 0x40,
        kOnHeap = 0x80,
    };

    uint8_t kindOf() const { return static_cast<uint8_t>(m_bytes[15]); }
    const char* farData() const;
    size_t farSize() const;
    void setFar(const char* data, size_t size, Kind kind);
    void release()
    {
        if (kindOf() > kInlineCapacity) releaseFar();
        m_bytes[15] = 0;
    }
    void releaseFar();

    // An inline text's characters, or the address (bytes 0-7) and length (bytes 8-14) of a longer one.
    alignas(8) char m_bytes[16]{};
};
