#include "framework/app/eventallocator.h"
#include "framework/app/eventdispatcher.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Each test uses a block size of its own, so that no other test's blocks are in its recycler.
template <size_t Size> using Recycler = EventBlockRecycler<Size, alignof(std::max_align_t)>;

TEST(EventBlockRecycler, BlocksFreedOnOneThreadServeAnother)
{
    using Blocks = Recycler<1000>;
    constexpr size_t kBlocks = 3000;
    std::vector<void*> made;
    std::thread([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            void* block = Blocks::take();
            std::memset(block, static_cast<int>(i & 0xFF), 1000);
            made.push_back(block);
        }
    }).join();
    // The polling thread's part: it frees what the posters made.
    std::thread([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            ASSERT_EQ(static_cast<unsigned char*>(made[i])[999], static_cast<unsigned char>(i & 0xFF));
            Blocks::give(made[i]);
        }
    }).join();

    std::vector<void*> reused;
    std::thread([&] {
        for (size_t i = 0; i < kBlocks; ++i) {
            void* block = Blocks::take();
            std::memset(block, 0x5A, 1000); // the whole block is usable again
            reused.push_back(block);
        }
    }).join();
    const std::set<void*> distinct(reused.begin(), reused.end());
    EXPECT_EQ(distinct.size(), kBlocks);
    const std::set<void*> earlier(made.begin(), made.end());
    size_t recycled = 0;
    for (void* block : reused)
        recycled += earlier.count(block);
    EXPECT_EQ(recycled, kBlocks); // all of them came back through the shared stack
    for (void* block : reused)
        Blocks::give(block);
}

TEST(EventBlockRecycler, AnEndingThreadHandsItsBlocksOn)
{
    using Blocks = Recycler<1008>;
    std::vector<void*> freedBeforeExit;
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            freedBeforeExit.push_back(Blocks::take());
        for (void* block : freedBeforeExit)
            Blocks::give(block); // fewer than a batch: kept until the thread ends
    }).join();

    std::vector<void*> taken;
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            taken.push_back(Blocks::take());
    }).join();
    EXPECT_EQ(std::set<void*>(taken.begin(), taken.end()),
              std::set<void*>(freedBeforeExit.begin(), freedBeforeExit.end()));
    for (void* block : taken)
        Blocks::give(block);
}

TEST(EventBlockRecycler, EventsOutliveTheirDispatcherAndThreads)
{
    std::vector<EventPtr> kept;
    {
        EventDispatcher dispatcher;
        dispatcher.init();
        std::vector<std::thread> posters;
        std::vector<std::vector<EventPtr>> posted(4);
        for (int p = 0; p < 4; ++p)
            posters.emplace_back([&, p] {
                for (int i = 0; i < 1000; ++i)
                    posted[p].push_back(dispatcher.addEvent([] {}));
            });
        for (auto& poster : posters)
            poster.join();
        dispatcher.poll();
        for (auto& list : posted)
            kept.insert(kept.end(), list.begin(), list.end());
        dispatcher.shutdown();
    }
    for (const auto& event : kept)
        EXPECT_TRUE(event->isExecuted());
    // Released on yet another thread, after the dispatcher and the posters are gone.
    std::thread([&] { kept.clear(); }).join();
}

} // namespace
