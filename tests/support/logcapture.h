#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>

// What the logger wrote to standard output while `work` ran: its lines with their level prefixes. Lines
// that a call from another thread posts to the dispatcher are written only when it runs.
inline std::string capturingLog(const std::function<void()>& work)
{
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}
