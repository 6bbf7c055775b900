#include "framework/core/markup/mwmlchildlist.h"

#include <algorithm>

#include "framework/core/markup/mwmlarena.h"
#include "framework/core/markup/mwmltagindex.h"

void MWMLChildList::grow(MWMLArena* arena)
{
    // Most nodes that have children have several; starting at four saves the smallest reallocations.
    const size_t capacity = m_capacity == 0 ? 4 : size_t{m_capacity} * 2;
    const size_t bytes = arrayBytes(capacity);
    const bool inArena = arena && arena->isOpen();
    auto* memory = static_cast<std::byte*>(inArena ? arena->allocateArray(bytes) : ::operator new(bytes));
    MWMLTagIndex* const index = tagIndex();
    if (hasHeaderAt(capacity)) {
        new (memory) Header{index};
        memory += kHeaderBytes;
    }
    auto* data = reinterpret_cast<NodePtr*>(memory);
    for (size_t i = 0; i < m_size; ++i) {
        new (data + i) NodePtr(std::move(m_data[i]));
        m_data[i].~NodePtr();
    }
    // The index moved to the new header.
    if (hasHeader()) header()->tagIndex = nullptr;
    // The next list of this size may take the outgrown array's place in the open arena.
    if (m_data && m_inArena && inArena)
        arena->recycleArray(block(), arrayBytes(m_capacity));
    else
        freeArray();
    m_data = data;
    m_capacity = static_cast<uint32_t>(capacity);
    m_inArena = inArena;
}

MWMLTagIndex& MWMLChildList::makeTagIndex()
{
    Header* const found = header();
    if (!found->tagIndex) found->tagIndex = new MWMLTagIndex();
    return *found->tagIndex;
}

void MWMLChildList::freeArray()
{
    if (!m_data) return;
    if (hasHeader()) delete header()->tagIndex;
    if (m_inArena)
        MWMLArena::discard(block(), arrayBytes(m_capacity));
    else
        ::operator delete(block());
}

void MWMLChildList::erase(NodePtr* position)
{
    std::move(position + 1, end(), position);
    truncate(m_size - 1);
}

void MWMLChildList::truncate(size_t size)
{
    for (size_t i = size; i < m_size; ++i)
        m_data[i].~NodePtr();
    m_size = static_cast<uint32_t>(size);
}
