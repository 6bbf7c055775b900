#pragma once

// Counts the native heap allocations of a benchmark executable: include it in exactly one source file of the
// executable, since it replaces the global allocation operators.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocations{0};

// Kept out of line, so that the compiler pairs the replaced operators with each other and not with malloc.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* block) noexcept
{
    std::free(block);
}
__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
