#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text of a record file: one message per line, "<" received or ">" sent, the milliseconds since the
// recording began and the bytes in lower-case hex ("< 1234 0a0b").
namespace packetrecords {

struct Packet
{
    int64_t time; // ms since the recording began
    std::shared_ptr<std::vector<uint8_t>> bytes;
};

struct Packets
{
    std::vector<Packet> received;
    std::vector<Packet> sent;
};

std::string formatLine(char direction, int64_t time, std::string_view bytes);

// Groups of three words (direction, time, hex) up to the end or the first group that cannot be read; groups
// of another direction are skipped. The hex word is cut into pairs from its start (an odd last digit stands
// alone); a pair gives the value of its leading hex digits, 0 when it has none.
Packets parse(std::string_view text);

} // namespace packetrecords
