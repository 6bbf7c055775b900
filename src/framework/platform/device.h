#pragma once

#include <cstdint>

enum class DeviceType : int32_t
{
    None = 0,
    Desktop = 1,
    Mobile = 2,
    Browser = 3,
    Console = 4,
};

enum class OperatingSystem : int32_t
{
    None = 0,
    Windows = 1,
    Linux = 2,
    MacOS = 3,
    Android = 4,
    IOS = 5,
};

// The kind of device and operating system the program presents itself as; a Lua table {type, os}.
struct Device
{
    DeviceType type{DeviceType::Desktop};
    OperatingSystem os{OperatingSystem::Linux};

    bool operator==(const Device&) const = default;
};
