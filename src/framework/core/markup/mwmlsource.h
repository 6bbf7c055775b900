#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

// Where a node came from: the name of its document and its line there (-1 when unknown). The name is one
// shared text for all the nodes that carry it. The nodes of a parse borrow their document's name without
// counting, from the arena that outlives them; any copy counts. Twelve bytes of data: a node keeps small
// members of its own in the rest of the word.
class MWMLSource
{
public:
    MWMLSource() = default;
    // No name when `name` is empty.
    explicit MWMLSource(const std::string& name);
    MWMLSource(const MWMLSource& other);
    MWMLSource(MWMLSource&& other) noexcept : m_name(std::exchange(other.m_name, 0)), m_line(other.m_line) {}
    MWMLSource& operator=(const MWMLSource& other);
    MWMLSource& operator=(MWMLSource&& other) noexcept
    {
        std::swap(m_name, other.m_name);
        std::swap(m_line, other.m_line);
        return *this;
    }
    ~MWMLSource()
    {
        if (m_name != 0 && (m_name & kBorrowed) == 0) releaseName();
    }

    // The same name at `line`, not counted, so valid only while this source is.
    MWMLSource borrowedAt(int line) const { return {m_name == 0 ? 0 : m_name | kBorrowed, line}; }

    // "name:line"; the name alone without a line, ":line" without a name; empty for neither.
    std::string text() const;

private:
    struct Name
    {
        std::atomic<uint32_t> count{1};
        std::string text;
    };
    // Set in the address of a borrowed name, which a Name's alignment leaves free.
    static constexpr uintptr_t kBorrowed = 1;
    static_assert(alignof(Name) > kBorrowed);

    MWMLSource(uintptr_t name, int line) : m_name(name), m_line(line) {}
    Name* name() const { return reinterpret_cast<Name*>(m_name & ~kBorrowed); }
    void releaseName();

    uintptr_t m_name{0};
    int32_t m_line{-1};
};
