#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

class MWMLArena;
class MWMLNode;
class MWMLTagIndex;

// The children of a node, in order: one array of shared pointers, which a parsed node keeps in its document's
// arena while the parse is building it and on the heap after. A list long enough to need a tag index holds it
// in a header before its array, so that the many nodes with few children do not pay for its address.
class MWMLChildList
{
public:
    using NodePtr = std::shared_ptr<MWMLNode>;
    // The capacity from which the array has a header; the tag index is made for no shorter list.
    static constexpr size_t kIndexedCapacity = 32;

    MWMLChildList() = default;
    ~MWMLChildList()
    {
        if (m_data) releaseAll([](NodePtr&) {});
    }
    MWMLChildList(const MWMLChildList&) = delete;
    MWMLChildList& operator=(const MWMLChildList&) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    NodePtr& operator[](size_t position) { return m_data[position]; }
    const NodePtr& operator[](size_t position) const { return m_data[position]; }
    NodePtr* begin() { return m_data; }
    NodePtr* end() { return m_data + m_size; }
    const NodePtr* begin() const { return m_data; }
    const NodePtr* end() const { return m_data + m_size; }
    std::span<const NodePtr> items() const { return {m_data, m_size}; }

    // Null until made; only for a list of kIndexedCapacity or more.
    MWMLTagIndex* tagIndex() const { return hasHeader() ? header()->tagIndex : nullptr; }
    MWMLTagIndex& makeTagIndex();

    // Grows in the arena while it is open (it may be null), on the heap otherwise.
    void append(NodePtr&& node, MWMLArena* arena)
    {
        if (m_size == m_capacity) grow(arena);
        new (m_data + m_size) NodePtr(std::move(node));
        ++m_size;
    }
    void erase(NodePtr* position);
    // Drops the children from `size` on.
    void truncate(size_t size);
    void clear() { truncate(0); }
    // Hands each child to `beforeRelease`, lets go of it and frees the array.
    template<typename BeforeRelease>
    void releaseAll(BeforeRelease&& beforeRelease)
    {
        for (NodePtr& child : *this) {
            beforeRelease(child);
            child.~NodePtr();
        }
        m_size = 0;
        // Most nodes have no children: no call for them.
        if (m_data) freeArray();
        m_data = nullptr;
        m_capacity = 0;
    }

private:
    struct Header
    {
        MWMLTagIndex* tagIndex{nullptr};
    };
    static constexpr size_t kHeaderBytes =
        (sizeof(Header) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

    static bool hasHeaderAt(size_t capacity) { return capacity >= kIndexedCapacity; }
    static size_t arrayBytes(size_t capacity)
    {
        return capacity * sizeof(NodePtr) + (hasHeaderAt(capacity) ? kHeaderBytes : 0);
    }
    bool hasHeader() const { return hasHeaderAt(m_capacity); }
    Header* header() const { return reinterpret_cast<Header*>(reinterpret_cast<std::byte*>(m_data) - kHeaderBytes); }
    // Where the array's memory begins: at its header when it has one.
    void* block() const { return hasHeader() ? static_cast<void*>(header()) : static_cast<void*>(m_data); }
    void grow(MWMLArena* arena);
    void freeArray();

    NodePtr* m_data{nullptr};
    uint32_t m_size{0};
    uint32_t m_capacity : 31 {0};
    // Arena memory is not freed here; the arena frees it with the rest.
    uint32_t m_inArena : 1 {0};
};
