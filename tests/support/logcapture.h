#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// What the logger wrote to standard output while `work` ran: its lines with their level prefixes. Lines
// that a call from another thread posts to the dispatcher are written only when it runs.
inline std::string capturingLog(const std::function<void()>& work)
{
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

// The same, without the call traces that traced messages carry under their line.
inline std::string capturingLogLines(const std::function<void()>& work)
{
    std::istringstream lines(capturingLog(work));
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line != "at:" && !line.starts_with('\t')) kept += line + '\n';
    return kept;
}
