#include "support/privatexserver.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

namespace {

// Each test's program connects to the tests' X server after the one before it has left: the server must take
// every client, also one that arrives just after the last one left.
TEST(PrivateXServer, AcceptsEveryClientThatConnectsAfterTheLastOneLeft)
{
    PrivateXServer server(64, 64);
    ASSERT_FALSE(server.displayName().empty()) << server.error();
    int refused = 0;
    for (int client = 0; client < 200; ++client) {
        Display* display = XOpenDisplay(server.displayName().c_str());
        if (!display) {
            ++refused;
            continue;
        }
        XSync(display, False);
        XCloseDisplay(display);
    }
    EXPECT_EQ(refused, 0);
}

} // namespace
