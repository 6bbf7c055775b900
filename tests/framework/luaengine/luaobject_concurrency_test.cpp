/*
 * Checks what a LuaObject allows away from the Lua thread: asking for its class name from several
 * threads at once, and dropping its last owner. The second test starts and ends the dispatcher and
 * the Lua state itself, because the release it checks travels through the dispatcher's queue.
 */
#include "framework/app/eventdispatcher.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Maple : public LuaObject
{
};
class Birch : public LuaObject
{
};

} // namespace

namespace {

TEST(LuaObjectConcurrency, ClassNamesUnderSeveralThreads)
{
    const std::vector<LuaObjectPtr> objects = {std::make_shared<Maple>(), std::make_shared<Birch>(),
                                               std::make_shared<LuaObject>()};
    // The names are taken here on one thread first, as the answers the others must match.
    std::vector<std::string> expected;
    for (const auto& object : objects)
        expected.push_back(object->getClassName());
    EXPECT_EQ(expected[2], "LuaObject");

    // Holds the threads back until all eight exist, so that their calls really overlap.
    std::atomic<bool> start{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            while (!start)
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i) {
                // Offsetting by `t` makes the threads ask for different classes at the same
                // moment: at i = 0, thread 0 takes Maple and thread 1 Birch.
                const size_t k = static_cast<size_t>(i + t) % objects.size();
                if (objects[k]->getClassName() != expected[k]) ++mismatches;
            }
        });
    }
    start = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

// The last owner of an object with script fields lets go on another thread: the table's registry reference
// is released by the Lua thread's next poll, never by that thread.
TEST(LuaObjectConcurrency, AFieldsTableDroppedOnAnotherThreadIsReleasedOnTheLuaThread)
{
    g_dispatcher.init();
    g_lua.init();
    auto object = std::make_shared<Maple>();
    g_lua.pushString("value");
    object->luaSetField("key");
    // Kept as a plain number, since the object is gone when the registry slot is looked at again.
    const int ref = object->getFieldsTableRef();
    // The move leaves the lambda as sole owner, so reset destroys the object on that thread, and
    // join makes sure this is over before the checks.
    std::thread([owner = std::move(object)]() mutable { owner.reset(); }).join();

    g_lua.getRef(ref);
    EXPECT_TRUE(g_lua.isTable(-1));
    g_lua.pop();
    g_dispatcher.poll();
    g_lua.getRef(ref);
    EXPECT_FALSE(g_lua.isTable(-1));
    g_lua.pop();
    g_lua.terminate();
    g_dispatcher.shutdown();
}

} // namespace
