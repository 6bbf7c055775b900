// Reads arbitrary bytes as a record file. Whatever it holds, reading must end without a crash or a hang, and
// what it gives must come back unchanged when written as lines and read again.
#include "framework/net/packetrecorderlines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void expectSameAfterRewrite(const std::vector<packetrecords::Packet>& packets, char direction)
{
    std::string text;
    for (const auto& packet : packets)
        text += packetrecords::formatLine(
            direction, packet.time,
            std::string_view(reinterpret_cast<const char*>(packet.bytes->data()), packet.bytes->size()));
    const auto again = packetrecords::parse(text);
    const auto& side = direction == '<' ? again.received : again.sent;
    if (side.size() != packets.size()) std::abort();
    for (size_t i = 0; i < packets.size(); ++i)
        if (side[i].time != packets[i].time || *side[i].bytes != *packets[i].bytes) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto packets = packetrecords::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    expectSameAfterRewrite(packets.received, '<');
    expectSameAfterRewrite(packets.sent, '>');
    return 0;
}
