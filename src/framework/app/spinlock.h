#pragma once

#include <atomic>
#include <cstdint>

#include <immintrin.h>

// A one-byte lock for sections of a few list operations; waiters spin on reads, not on exchanges.
class SpinLock
{
public:
    void lock()
    {
        while (m_flag.exchange(1, std::memory_order_acquire) == 1)
            while (m_flag.load(std::memory_order_relaxed) == 1) _mm_pause();
    }
    void unlock() { m_flag.store(0, std::memory_order_release); }

private:
    std::atomic<uint8_t> m_flag{0};
};
