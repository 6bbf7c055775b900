#pragma once

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// The spin lock of a pool's publication: held only while vectors are swapped, so a waiting thread spins on
// reads (with a pause) rather than sleeping.
class PublishLock
{
public:
    void lock()
    {
        while (m_locked.exchange(1, std::memory_order_acquire) != 0) {
            while (m_locked.load(std::memory_order_relaxed) != 0)
                pause();
        }
    }
    void unlock() { m_locked.store(0, std::memory_order_release); }

private:
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
#endif
    }

    std::atomic<uint8_t> m_locked{0};
};
