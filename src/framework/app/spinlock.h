#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include <immintrin.h>

// A one-byte lock for sections of a few list operations; waiters spin on reads, not on exchanges. A waiter
// that has spun for a while yields its core: with more threads than cores the holder may be the one
// waiting for it.
class SpinLock
{
public:
    void lock()
    {
        while (m_flag.exchange(1, std::memory_order_acquire) == 1) {
            for (int spins = 0; m_flag.load(std::memory_order_relaxed) == 1; ++spins) {
                _mm_pause();
                if (spins >= kSpinsBeforeYield) std::this_thread::yield();
            }
        }
    }
    void unlock() { m_flag.store(0, std::memory_order_release); }

private:
    static constexpr int kSpinsBeforeYield = 64;
    std::atomic<uint8_t> m_flag{0};
};
