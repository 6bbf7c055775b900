#include "framework/core/markup/mwmlarena.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <sys/mman.h>

#include "framework/stdext/hugepages.h"

namespace {
// A parse makes about eight bytes of nodes per byte of text.
constexpr size_t kBytesPerTextByte = 8;
constexpr size_t kSmallestChunk = 1024;
constexpr size_t kLargestChunk = 4 * 1024 * 1024;
// A large chunk is filled a window at a time, whose fresh pages are mapped with one call before the parse
// writes them: a fault per page costs a large parse more than building its nodes. A window, not the whole
// chunk, so that the end of the last chunk stays unmapped when the parse does not reach it.
constexpr size_t kWindowBytes = 256 * 1024;
constexpr uintptr_t kPageBytes = 4096;
// The nodes of a text this large take tens of megabytes, fresh memory whichever way they come, since the heap
// hands so much back to the system when it is freed: faulting them in by small pages (and giving those back)
// cost such a parse a third of its time, so its chunks are mappings of their own on huge pages. A smaller
// text keeps to the heap, which most likely has its memory from an earlier parse already.
constexpr size_t kHugePagedTextBytes = 4 * 1024 * 1024;

void mapPages(std::byte* begin, std::byte* end)
{
#ifdef MADV_POPULATE_WRITE
    // Only whole pages of the chunk; an older kernel refuses the advice, and the pages then fault as they are
    // written.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPageBytes - 1) & ~(kPageBytes - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(kPageBytes - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}
} // namespace

struct MWMLArena::Chunk
{
    // The heap's blocks (and mappings) are aligned enough for any node member; so is the memory after this
    // header.
    static_assert(kAlignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    alignas(kAlignment) Chunk* next;
    size_t bytes;
};

MWMLArena::Lease MWMLArena::open(size_t textBytes, MWMLSource source)
{
    const size_t firstChunk = std::clamp(textBytes * kBytesPerTextByte, kSmallestChunk, kLargestChunk);
    return Lease(new MWMLArena(firstChunk, textBytes >= kHugePagedTextBytes, std::move(source)));
}

void MWMLArena::Close::operator()(MWMLArena* arena) const
{
    arena->m_open = false;
    arena->release();
}

MWMLArena::MWMLArena(size_t firstChunkBytes, bool hugePaged, MWMLSource source)
    : m_source(std::move(source)), m_nextChunkBytes(firstChunkBytes), m_hugePaged(hugePaged)
{}

MWMLArena::~MWMLArena()
{
    while (Chunk* chunk = m_chunks) {
        m_chunks = chunk->next;
        ASAN_UNPOISON_MEMORY_REGION(chunk, chunk->bytes);
        if (m_hugePaged)
            stdext::unmapHugePaged(chunk, chunk->bytes);
        else
            ::operator delete(chunk);
    }
}

void MWMLArena::extend(size_t bytes)
{
    if (static_cast<size_t>(m_chunkEnd - m_next) >= bytes)
        openWindow(m_next + bytes);
    else
        addChunk(bytes);
}

void MWMLArena::addChunk(size_t bytes)
{
    const size_t chunkBytes = std::max(m_nextChunkBytes, sizeof(Chunk) + bytes);
    void* const memory = m_hugePaged ? stdext::mapHugePaged(chunkBytes) : ::operator new(chunkBytes);
    auto* chunk = new (memory) Chunk{m_chunks, chunkBytes};
    m_chunks = chunk;
    m_next = reinterpret_cast<std::byte*>(chunk) + sizeof(Chunk);
    m_end = m_next;
    m_chunkEnd = reinterpret_cast<std::byte*>(chunk) + chunkBytes;
    ASAN_POISON_MEMORY_REGION(m_next, static_cast<size_t>(m_chunkEnd - m_next));
    m_nextChunkBytes = std::min(chunkBytes * 2, kLargestChunk);
    openWindow(m_next + bytes);
}

void MWMLArena::openWindow(std::byte* end)
{
    // A small chunk is handed out whole: the heap has most likely used its memory before.
    if (m_chunks->bytes <= kWindowBytes) {
        m_end = m_chunkEnd;
        return;
    }
    const auto left = static_cast<size_t>(m_chunkEnd - m_end);
    const size_t wanted = std::max(static_cast<size_t>(end - m_end), kWindowBytes);
    // The chunk's last piece goes with the window before it rather than alone.
    const size_t window = wanted + kWindowBytes / 2 >= left ? left : wanted;
    mapPages(m_end, m_end + window);
    m_end += window;
}

size_t MWMLArena::arraySizeIndex(size_t bytes)
{
    // Only powers of two, as child arrays grow, and never below a link's size.
    return (bytes & (bytes - 1)) == 0 && bytes >= sizeof(void*) ? static_cast<size_t>(std::countr_zero(bytes)) : 0;
}

void* MWMLArena::allocateArray(size_t bytes)
{
    const size_t index = arraySizeIndex(bytes);
    void* spare = index != 0 ? m_spareArrays[index] : nullptr;
    if (!spare) return allocate(bytes);
    ASAN_UNPOISON_MEMORY_REGION(spare, bytes);
    std::memcpy(&m_spareArrays[index], spare, sizeof(void*));
    return spare;
}

void MWMLArena::recycleArray(void* memory, size_t bytes)
{
    if (const size_t index = arraySizeIndex(bytes); index != 0) {
        std::memcpy(memory, &m_spareArrays[index], sizeof(void*));
        m_spareArrays[index] = memory;
    }
    discard(memory, bytes);
}

void MWMLArena::releaseBlock(void* block, size_t bytes)
{
    discard(block, bytes);
    release();
}

void MWMLArena::release()
{
    if (m_open) {
        // The lease still holds the arena, so the count cannot reach zero here.
        m_holders.store(m_holders.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
        return;
    }
    if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
