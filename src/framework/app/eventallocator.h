#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MARLWICK_EVENT_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define MARLWICK_EVENT_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define MARLWICK_EVENT_POISON(address, size) ((void)(address), (void)(size))
#define MARLWICK_EVENT_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

// Recycles the memory of the events that dispatchers create, one allocation per posted event. Events are
// made on the posting threads and mostly freed on the polling thread; the general heap then takes a lock
// for every free and gives pages back to the system between bursts. Here each thread keeps the blocks it
// freed and hands full batches to a shared stack, from which threads that run out take everything at once.
template<size_t Size, size_t Align>
class EventBlockRecycler
{
public:
    static void* take()
    {
        if (t_cacheGone) return ::operator new(Size, std::align_val_t(Align));
        Cache& cache = localCache();
        if (!cache.head && s_shared.load(std::memory_order_relaxed))
            cache.adopt(s_shared.exchange(nullptr, std::memory_order_acquire));
        Block* block = cache.head;
        if (!block) return ::operator new(Size, std::align_val_t(Align));
        MARLWICK_EVENT_UNPOISON(block, Size);
        cache.head = block->next;
        --cache.count;
        return block;
    }

    static void give(void* memory)
    {
        if (t_cacheGone) return ::operator delete(memory, std::align_val_t(Align));
        Cache& cache = localCache();
        cache.push(static_cast<Block*>(memory));
        if (cache.count >= 2 * kBatch) cache.share(kBatch);
    }

private:
    static constexpr size_t kBatch = 256;
    // Beyond this many shared blocks (a few megabytes), freed blocks go back to the general heap.
    static constexpr size_t kMaxShared = 16384;

    struct Block
    {
        Block* next;
    };
    static_assert(Size >= sizeof(Block));

    struct Cache
    {
        Block* head{nullptr};
        size_t count{0};

        ~Cache()
        {
            share(count);
            t_cacheGone = true;
        }

        void push(Block* block)
        {
            block->next = head;
            MARLWICK_EVENT_POISON(reinterpret_cast<char*>(block) + sizeof(Block), Size - sizeof(Block));
            head = block;
            ++count;
        }

        void adopt(Block* chain)
        {
            size_t adopted = 0;
            for (Block* block = chain; block; block = block->next) ++adopted;
            s_sharedCount.fetch_sub(adopted, std::memory_order_relaxed);
            head = chain;
            count = adopted;
        }

        // Moves `n` blocks from the front of the cache to the shared stack (or frees them when it is full).
        void share(size_t n)
        {
            if (n == 0) return;
            Block* first = head;
            Block* last = head;
            for (size_t i = 1; i < n; ++i) last = last->next;
            head = last->next;
            count -= n;

            if (s_sharedCount.fetch_add(n, std::memory_order_relaxed) >= kMaxShared) {
                s_sharedCount.fetch_sub(n, std::memory_order_relaxed);
                last->next = nullptr;
                while (first) {
                    Block* next = first->next;
                    MARLWICK_EVENT_UNPOISON(first, Size);
                    ::operator delete(first, std::align_val_t(Align));
                    first = next;
                }
                return;
            }
            last->next = s_shared.load(std::memory_order_relaxed);
            while (!s_shared.compare_exchange_weak(last->next, first, std::memory_order_release,
                                                   std::memory_order_relaxed)) {}
        }
    };

    static Cache& localCache()
    {
        thread_local Cache cache;
        return cache;
    }

    // Set once the thread's cache is destroyed: events freed later in the thread's (or process's) end go to
    // the general heap.
    static inline thread_local bool t_cacheGone = false;
    // Only ever pushed onto or emptied whole, so a block is never taken out from under another thread.
    static inline std::atomic<Block*> s_shared{nullptr};
    static inline std::atomic<size_t> s_sharedCount{0};
};

// The allocator that the dispatchers give `std::allocate_shared` for their events (one block holds the
// event and its shared count).
template<typename T>
struct EventAllocator
{
    using value_type = T;

    EventAllocator() = default;
    template<typename U>
    EventAllocator(const EventAllocator<U>&)
    {}

    T* allocate(size_t n)
    {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        return static_cast<T*>(EventBlockRecycler<sizeof(T), alignof(T)>::take());
    }
    void deallocate(T* memory, size_t n)
    {
        if (n != 1) return ::operator delete(memory, std::align_val_t(alignof(T)));
        EventBlockRecycler<sizeof(T), alignof(T)>::give(memory);
    }

    template<typename U>
    bool operator==(const EventAllocator<U>&) const
    {
        return true;
    }
};

#undef MARLWICK_EVENT_POISON
#undef MARLWICK_EVENT_UNPOISON
