/*
 * Orders log severities from 0 upward, each stored in one byte.
 */
#pragma once

#include <cstdint>

namespace Fw {

enum LogLevel : uint8_t
{
    LogFine = 0,
    LogDebug = 1,
    LogInfo = 2,
    LogWarning = 3,
    LogError = 4,
    LogFatal = 5,
};

} // namespace Fw
