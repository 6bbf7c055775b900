#include "framework/platform/sdl/x11errors.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

// A write to a display that went away raises SIGPIPE: the process must live on to report the lost connection.
TEST(X11Errors, AWriteToALostDisplayDoesNotEndTheProcessBeforeItIsReported)
{
    const auto before = std::signal(SIGPIPE, SIG_DFL);
    x11errors::install();
    EXPECT_EQ(std::raise(SIGPIPE), 0);
    std::signal(SIGPIPE, before);
}

} // namespace
