#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// IPv4 addresses held as 32-bit numbers with the first octet in the lowest byte (the order in which they
// lie in memory in network byte order).
namespace stdext {

// Dotted decimal text; a failure of the system conversion throws std::system_error.
std::string ip_to_string(uint32_t address);
// The number of a dotted text; text that is no IPv4 address throws std::system_error.
uint32_t string_to_ip(std::string_view text);

inline constexpr uint32_t kMaxSubnetAddresses = 65536;
// Every address of the address's subnet, host part ascending, without those whose last octet is 0 or 255; a
// prefix of 32 or more gives the address alone. A prefix below 16 would list more than kMaxSubnetAddresses
// addresses and throws stdext::exception instead.
std::vector<uint32_t> listSubnetAddresses(uint32_t address, uint8_t prefix);

} // namespace stdext
