#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

// Where a node came from: the name of its document and its line there (-1 when unknown). The name is one
// shared text for all the nodes that carry it. The nodes of a parse borrow their document's name without
// counting, from the arena that outlives them; any copy counts.
class MWMLSource
{
public:
    MWMLSource() = default;
    // No name when `name` is empty.
    explicit MWMLSource(const std::string& name);
    MWMLSource(const MWMLSource& other);
    MWMLSource(MWMLSource&& other) noexcept
        : m_name(std::exchange(other.m_name, nullptr)), m_line(other.m_line), m_counted(other.m_counted)
    {}
    MWMLSource& operator=(const MWMLSource& other);
    MWMLSource& operator=(MWMLSource&& other) noexcept
    {
        std::swap(m_name, other.m_name);
        std::swap(m_line, other.m_line);
        std::swap(m_counted, other.m_counted);
        return *this;
    }
    ~MWMLSource()
    {
        if (m_name && m_counted) releaseName();
    }

    // The same name at `line`, not counted, so valid only while this source is.
    MWMLSource borrowedAt(int line) const { return {m_name, line, false}; }

    // "name:line"; the name alone without a line, ":line" without a name; empty for neither.
    std::string text() const;

private:
    struct Name
    {
        std::atomic<uint32_t> count{1};
        std::string text;
    };

    MWMLSource(Name* name, int line, bool counted) : m_name(name), m_line(line), m_counted(counted) {}
    void releaseName();

    Name* m_name{nullptr};
    int m_line{-1};
    bool m_counted{true};
};
