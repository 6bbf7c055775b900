#pragma once

#include <atomic>
#include <cstddef>
#include <optional>

// The bytes the native heap hands out while `work` runs, as the address sanitizer's allocator reports them;
// none in a build without it. Work bounded by what it adds, and not by what it holds, shows in these bytes:
// a copy of a large text costs its size each time.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace allocatedbytes_detail {
inline std::atomic<bool> g_counting{false};
inline std::atomic<size_t> g_bytes{0};
inline void onMalloc(const volatile void*, size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) g_bytes.fetch_add(size, std::memory_order_relaxed);
}
inline void onFree(const volatile void*) {}
// The allocator takes a few hooks for the whole run and never lets them go, and calls each for every
// allocation: one is installed, once for the whole program, not once for each kind of work measured.
inline bool installHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}
} // namespace allocatedbytes_detail

template <class Work> std::optional<size_t> bytesAllocatedBy(Work&& work)
{
    using namespace allocatedbytes_detail;
    if (!installHooks()) return std::nullopt;
    g_bytes = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_bytes.load();
}
#else
template <class Work> std::optional<size_t> bytesAllocatedBy(Work&& work)
{
    work();
    return std::nullopt;
}
#endif
