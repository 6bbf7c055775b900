#pragma once

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARLWICK_ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MARLWICK_ALLOCATION_HOOKS 1
#endif

#ifdef MARLWICK_ALLOCATION_HOOKS
// The sanitizer runtime's own entry point; GCC ships its runtime without the header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

// The largest single allocation of any thread while the watch lives, seen through AddressSanitizer's
// allocation hooks: a test shows that nothing was sized by a count the input claims. Without AddressSanitizer
// there is nothing to watch, and available() says so.
class LargestAllocationWatch
{
public:
    LargestAllocationWatch()
    {
        installHooksOnce();
        s_largest = 0;
        s_watching = true;
    }
    ~LargestAllocationWatch() { s_watching = false; }
    LargestAllocationWatch(const LargestAllocationWatch&) = delete;
    LargestAllocationWatch& operator=(const LargestAllocationWatch&) = delete;

    static bool available()
    {
#ifdef MARLWICK_ALLOCATION_HOOKS
        return true;
#else
        return false;
#endif
    }
    size_t largest() const
    {
        return s_largest;
    }

private:
    static void onAllocation(const volatile void*, size_t size)
    {
        if (!s_watching) return;
        size_t seen = s_largest.load(std::memory_order_relaxed);
        while (size > seen && !s_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    static void onFree(const volatile void*) {}
    static void installHooksOnce()
    {
#ifdef MARLWICK_ALLOCATION_HOOKS
        // The sanitizer keeps a few hook slots for the whole process: one is taken, the first time.
        [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree);
#endif
    }

    static inline std::atomic<size_t> s_largest{0};
    static inline std::atomic<bool> s_watching{false};
};
