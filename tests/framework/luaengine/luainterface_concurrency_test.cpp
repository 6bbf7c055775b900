#include "framework/core/logger.h"
#include "framework/luaengine/luainterface.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Another thread asking which script runs, or logging with a trace, never reads the Lua state: it is told
// nothing, while the Lua thread makes and closes states.
TEST(LuaInterfaceThreads, OtherThreadsNeverReadTheState)
{
    std::atomic<bool> done{false};
    std::atomic<int> nonEmpty{0};
    testing::internal::CaptureStdout();
    std::thread other([&] {
        for (int i = 0; i < 300; ++i) {
            if (!g_lua.getCurrentSourcePath(0).empty()) ++nonEmpty;
            g_logger.traceError("traced from another thread");
        }
        done = true;
    });
    while (!done) {
        g_lua.init();
        g_lua.terminate();
    }
    other.join();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(nonEmpty, 0);
    EXPECT_NE(log.find("WARNING: getCurrentSourcePath is being called outside the context of the lua call."),
              std::string::npos);
    EXPECT_EQ(log.find("stack traceback:"), std::string::npos);
}

} // namespace
