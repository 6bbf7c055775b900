#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include <sanitizer/asan_interface.h>

#include "framework/core/markup/mwmlsource.h"

// The memory of one parse: the blocks of its nodes (each with its shared-pointer counts) and their child
// lists, handed out by a bump pointer while the parser builds the tree and given back to the heap at once
// when the last node block is released. Every node block counts, so a node kept after its document is gone
// keeps the arena and stays valid. A large document then costs a few large allocations instead of several
// per node, and its nodes lie in document order, as its readers walk them.
//
// Only the parse allocates, on its own thread and before any other code can see a node, so allocation
// takes no lock. Once the parse seals the arena, node blocks may be released from any thread.
//
// Memory given back stays poisoned for AddressSanitizer until the whole arena goes, so a node used after its
// release is still reported.
class MWMLArena
{
    struct Close
    {
        void operator()(MWMLArena* arena) const;
    };

public:
    // The parse's own hold: seals the arena and lets it go when the parse ends, however it ends.
    using Lease = std::unique_ptr<MWMLArena, Close>;

    // `textBytes` (the size of the text to parse) sizes the first chunk.
    static Lease open(size_t textBytes, MWMLSource source);

    MWMLArena(const MWMLArena&) = delete;
    MWMLArena& operator=(const MWMLArena&) = delete;

    bool isOpen() const { return m_open; }
    // Memory for anything a node holds, aligned for any of its members; only while open.
    void* allocate(size_t bytes)
    {
        bytes = aligned(bytes);
        if (static_cast<size_t>(m_end - m_next) < bytes) extend(bytes);
        void* memory = m_next;
        m_next += bytes;
        ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
        return memory;
    }
    // Memory no longer used: poisoned until the arena goes.
    static void discard(void* memory, size_t bytes) { ASAN_POISON_MEMORY_REGION(memory, aligned(bytes)); }
    // Memory for a child array while open: the memory of an earlier array of the same size that grew out of
    // it when there is one, so that a parse leaves no trail of outgrown arrays behind.
    void* allocateArray(size_t bytes);
    // An outgrown child array, kept for the next array of its size; poisoned until then. Only while open.
    void recycleArray(void* memory, size_t bytes);
    // A node block, which holds the arena until it is released.
    void* allocateBlock(size_t bytes)
    {
        // The parse's thread is the only one that can reach the arena while it is open.
        m_holders.store(m_holders.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return allocate(bytes);
    }
    void releaseBlock(void* block, size_t bytes);

    // The document's name, held once for all its nodes.
    const MWMLSource& source() const { return m_source; }

private:
    struct Chunk;

    // Enough for any member of a node; every size is rounded up to it.
    static constexpr size_t kAlignment = alignof(std::max_align_t);
    static constexpr size_t aligned(size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

    MWMLArena(size_t firstChunkBytes, bool hugePaged, MWMLSource source);
    ~MWMLArena();
    // Room for `bytes` more: the next window of the current chunk, or a new chunk.
    void extend(size_t bytes);
    void addChunk(size_t bytes);
    // Makes the memory up to `end` of the current chunk the part that allocate hands out, its pages mapped.
    void openWindow(std::byte* end);
    void release();

    // Outgrown child arrays by size (the exponent of a power of two), each list linked through the arrays'
    // first bytes.
    static constexpr size_t kArraySizes = 64;
    static size_t arraySizeIndex(size_t bytes);
    void* m_spareArrays[kArraySizes]{};

    MWMLSource m_source;
    Chunk* m_chunks{nullptr};
    std::byte* m_next{nullptr};
    // The end of what allocate may hand out: the end of the current chunk, or of the window of it whose pages
    // are mapped already.
    std::byte* m_end{nullptr};
    std::byte* m_chunkEnd{nullptr};
    size_t m_nextChunkBytes;
    // Whether the chunks are huge-paged mappings rather than heap blocks.
    bool m_hugePaged;
    // The lease and every node block not yet released.
    std::atomic<size_t> m_holders{1};
    // Written only by the parse, before any other thread can reach the arena.
    bool m_open{true};
};

// Allocates node blocks in an arena, for std::allocate_shared.
template<typename T>
class MWMLArenaAllocator
{
public:
    using value_type = T;

    explicit MWMLArenaAllocator(MWMLArena& arena) : m_arena(&arena) {}
    template<typename U>
    MWMLArenaAllocator(const MWMLArenaAllocator<U>& other) : m_arena(other.arena())
    {}

    T* allocate(size_t count) { return static_cast<T*>(m_arena->allocateBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { m_arena->releaseBlock(block, count * sizeof(T)); }
    MWMLArena* arena() const { return m_arena; }

    template<typename U>
    bool operator==(const MWMLArenaAllocator<U>& other) const
    {
        return m_arena == other.arena();
    }

private:
    MWMLArena* m_arena;
};
