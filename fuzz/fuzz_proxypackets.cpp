// Reads arbitrary bytes as what one relay connection delivers: length-prefixed relay packets, each data
// packet given to a session's receive rule. No input may read past its bytes, crash, or pass on a frame
// that is not its packet's whole tail (at least its length field) or that was passed on before.
#include "framework/net/proxypackets.h"
#include "framework/net/proxysequence.h"

#include <cstddef>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Kind = proxypackets::Received::Kind;
    ProxySequence sequence;
    std::set<uint32_t> dataIds;
    size_t delivered = 0;
    std::span<const uint8_t> rest(data, size);
    while (rest.size() >= proxypackets::lengthSize) {
        const size_t length = rest[0] | size_t{rest[1]} << 8;
        rest = rest.subspan(proxypackets::lengthSize);
        // A short length or a short read drops the connection.
        if (length < proxypackets::headerSize || length > rest.size()) break;
        const auto packet = proxypackets::read(rest.first(length));
        rest = rest.subspan(length);
        if (packet.kind == Kind::Malformed) break;
        if (packet.kind != Kind::Data) continue;
        if (packet.frame.size() != length - proxypackets::headerSize || packet.frame.size() < proxypackets::lengthSize)
            __builtin_trap();
        dataIds.insert(packet.packetId);
        auto frame = std::make_shared<std::vector<uint8_t>>(packet.frame.begin(), packet.frame.end());
        sequence.onPacket(packet.packetId, packet.acknowledged, std::move(frame),
                          [&](const proxypackets::Packet& ready) {
                              if (ready->size() < proxypackets::lengthSize) __builtin_trap();
                              ++delivered;
                          });
        // Each id is passed on once at most: never more frames than distinct ids that arrived.
        if (delivered > dataIds.size()) __builtin_trap();
    }
    return 0;
}
