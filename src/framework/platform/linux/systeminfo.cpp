/*
 * Turns raw machine data into text without keeping state: one function scans a stream for the
 * processor's name, the other formats the bytes of an address.
 */
#include "framework/platform/linux/systeminfo.h"

#include "framework/stdext/string.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>

std::string cpuModelName(std::istream& cpuinfo)
{
    for (std::string line; std::getline(cpuinfo, line);) {
        if (!line.starts_with("model name")) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        std::string name = line.substr(colon + 1);
        stdext::trim(name);
        return name;
    }
    return {};
}

std::string hardwareAddressText(const unsigned char* address, size_t length)
{
    // Zeroed first, so the six bytes 01 02 03 0a 0b 0c become "0102030a0b0c0000".
    unsigned char bytes[8] = {};
    std::memcpy(bytes, address, std::min(length, sizeof(bytes)));
    return fmt::format("{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}", bytes[0], bytes[1], bytes[2], bytes[3],
                       bytes[4], bytes[5], bytes[6], bytes[7]);
}
