/*
 * Maps memory that starts on a huge page boundary and advises the kernel to back it with huge
 * pages. Memory from mapHugePaged is released through unmapHugePaged with the same byte count.
 */
#include "framework/stdext/hugepages.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace stdext {

namespace {
uintptr_t roundedUp(uintptr_t value, uintptr_t unit)
{
    // Works only when unit is a power of two: 5000 with unit 4096 gives 8192.
    return (value + unit - 1) & ~(unit - 1);
}

uintptr_t pageBytes()
{
    static const auto bytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}
} // namespace

void adviseHugePages(void* begin, size_t bytes)
{
    const auto start = reinterpret_cast<uintptr_t>(begin);
    // The start is rounded up and the end down, so only huge pages wholly inside the range are
    // advised, and a range holding none is skipped.
    const uintptr_t first = roundedUp(start, kHugePageBytes);
    const uintptr_t last = (start + bytes) & ~uintptr_t{kHugePageBytes - 1};
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* mapHugePaged(size_t bytes)
{
    // A huge page more than asked for, so that an aligned start lies inside; the ends are given back.
    const uintptr_t length = roundedUp(bytes, pageBytes());
    const uintptr_t mappedLength = length + kHugePageBytes;
    void* const mapped = mmap(nullptr, mappedLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto mappedStart = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t start = roundedUp(mappedStart, kHugePageBytes);
    const uintptr_t end = start + length;
    // Skipped when the mapping is already aligned, as munmap refuses a zero length.
    if (start > mappedStart) munmap(mapped, start - mappedStart);
    if (end < mappedStart + mappedLength) munmap(reinterpret_cast<void*>(end), mappedStart + mappedLength - end);
    adviseHugePages(reinterpret_cast<void*>(start), length);
    return reinterpret_cast<void*>(start);
}

void unmapHugePaged(void* memory, size_t bytes)
{
    // Rounds exactly as mapHugePaged does, to cover the whole kept mapping.
    munmap(memory, roundedUp(bytes, pageBytes()));
}

} // namespace stdext
