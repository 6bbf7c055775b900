/*
 * Converts between messages and the text lines of a record. Writing gives two hex digits per byte;
 * reading splits the text at white space, so line ends carry no meaning of their own, and sorts
 * the packets by direction in the order they appear.
 */
#include "framework/net/packetrecorderlines.h"

#include <sstream>

namespace packetrecords {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t pieceValue(std::string_view piece)
{
    unsigned value = 0;
    for (const char c : piece) {
        const int digit = hexDigit(c);
        if (digit < 0) break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<uint8_t>(value);
}

std::shared_ptr<std::vector<uint8_t>> bytesOf(std::string_view hex)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    // Rounded up for an odd last digit: "abc" gives two bytes, 0xab and 0x0c.
    bytes->reserve((hex.size() + 1) / 2);
    for (size_t at = 0; at < hex.size(); at += 2)
        bytes->push_back(pieceValue(hex.substr(at, 2)));
    return bytes;
}

} // namespace

std::string formatLine(char direction, int64_t time, std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    // The braces make a string of these two characters; parentheses would take the first as a
    // repeat count.
    std::string line{direction, ' '};
    line += std::to_string(time);
    line += ' ';
    line.reserve(line.size() + bytes.size() * 2 + 1);
    for (const char c : bytes) {
        // Unsigned first, since a negative char would shift to an index before the digit table.
        const auto byte = static_cast<uint8_t>(c);
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
    }
    line += '\n';
    return line;
}

Packets parse(std::string_view text)
{
    Packets packets;
    std::istringstream in{std::string(text)};
    std::string direction;
    int64_t time = 0;
    std::string hex;
    while (in >> direction >> time >> hex) {
        if (direction == "<")
            packets.received.push_back({time, bytesOf(hex)});
        else if (direction == ">")
            packets.sent.push_back({time, bytesOf(hex)});
    }
    return packets;
}

} // namespace packetrecords
