/*
 * Converts IPv4 addresses between dotted text and 32-bit numbers with the system's inet functions,
 * and lists a subnet's addresses. The numbers stay in network byte order except inside the
 * listing, which counts in host order. Failures leave as exceptions.
 */
#include "framework/stdext/ipaddress.h"

#include "framework/stdext/exception.h"

#include <arpa/inet.h>
#include <cerrno>
#include <system_error>

namespace stdext {

std::string ip_to_string(uint32_t address)
{
    in_addr native{};
    native.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &native, text, sizeof(text))) throw std::system_error(errno, std::generic_category());
    return text;
}

uint32_t string_to_ip(std::string_view text)
{
    in_addr native{};
    const std::string terminated(text);
    // Text that is no address makes inet_pton return 0 without setting errno, so a stale value
    // would be reported.
    errno = 0;
    if (inet_pton(AF_INET, terminated.c_str(), &native) != 1)
        throw std::system_error(errno != 0 ? errno : EINVAL, std::generic_category());
    return native.s_addr;
}

std::vector<uint32_t> listSubnetAddresses(uint32_t address, uint8_t prefix)
{
    // The last-octet filter below would drop a lone address ending in 0 or 255.
    if (prefix >= 32) return {address};
    const uint64_t count = uint64_t{1} << (32 - prefix);
    if (count > kMaxSubnetAddresses)
        throw exception("listSubnetAddresses: a prefix of {} spans {} addresses, more than the limit of {}; use a "
                        "prefix of 16 or more",
                        prefix, count, kMaxSubnetAddresses);

    const uint32_t hostOrder = ntohl(address);
    // A prefix of 24 gives a count of 256: the mask clears the low 8 bits, and 254 addresses pass
    // the filter.
    const uint32_t network = hostOrder & ~static_cast<uint32_t>(count - 1);
    std::vector<uint32_t> addresses;
    addresses.reserve(static_cast<size_t>(count));
    for (uint32_t host = 0; host < count; ++host) {
        const uint32_t candidate = network | host;
        const uint32_t lastOctet = candidate & 0xFF;
        if (lastOctet != 0 && lastOctet != 255) addresses.push_back(htonl(candidate));
    }
    return addresses;
}

} // namespace stdext
