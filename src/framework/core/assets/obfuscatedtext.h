#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Restores a text stored obfuscated: byte i is XORed with byte (i mod 8) of the constant, least significant
// byte first. The routine is its own inverse, so it also produces the stored forms.
constexpr void deobfuscateText(char* buffer, size_t length, uint64_t constant)
{
    for (size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char>(buffer[i] ^ static_cast<char>((constant >> (8 * (i % 8))) & 0xFF));
}

// A built-in text that the executable holds only in obfuscated form, in a fixed buffer of `Size` bytes
// (the text, its terminating zero and zero padding, all obfuscated). Declare one as a constexpr object
// and read it through restoredText.
template <size_t Size, uint64_t Constant> class ObfuscatedText
{
public:
    template <size_t Length> consteval ObfuscatedText(const char (&plain)[Length])
    {
        static_assert(Length <= Size, "the text and its terminating zero must fit the buffer");
        for (size_t i = 0; i < Length; ++i)
            m_stored[i] = plain[i];
        deobfuscateText(m_stored.data(), Size, Constant);
    }

    static constexpr size_t size() { return Size; }
    static constexpr uint64_t constant() { return Constant; }
    constexpr const std::array<char, Size>& stored() const { return m_stored; }

private:
    std::array<char, Size> m_stored{};
};

// The plain form of a built-in text. Each thread keeps its own buffer: the stored bytes are copied in on
// the thread's first use, restored in place by the first reader, and wiped when the thread ends.
template <const auto& Text> std::string_view restoredText()
{
    struct Buffer
    {
        std::array<char, Text.size()> bytes = Text.stored();
        bool holdsStoredForm = true;
        ~Buffer()
        {
            volatile char* wipe = bytes.data();
            for (size_t i = 0; i < bytes.size(); ++i)
                wipe[i] = 0;
        }
    };
    thread_local Buffer buffer;
    if (buffer.holdsStoredForm) {
        deobfuscateText(buffer.bytes.data(), buffer.bytes.size(), Text.constant());
        buffer.holdsStoredForm = false;
    }
    return std::string_view(buffer.bytes.data());
}
