// Reads arbitrary bytes as received game frames, as the protocol's header and body handlers take them: the
// first byte picks the layout (bit 3: from 1405) and the switches (bit 0 checksum, 1 sequenced, 2 XTEA), the
// rest is a run of frames through one inflater. Every frame must end in a message that fits the input
// buffer, a logged drop or a failure, never in a crash, a hang or an out-of-bounds access.
#include "framework/core/logger.h"
#include "framework/net/framereader.h"
#include "framework/net/inputmessage.h"
#include "framework/net/messageheader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (g_logger.setLevel(Fw::LogFatal), true);
    (void)quiet;
    if (size < 1) return 0;

    FrameLayout layout;
    layout.checksum = (data[0] & 1) != 0;
    layout.sequenced = (data[0] & 2) != 0;
    layout.xtea = (data[0] & 4) != 0;
    layout.clientVersion = (data[0] & 8) != 0 ? 1405 : 1404;
    static uint16_t s_clientVersion = 0;
    s_clientVersion = layout.clientVersion;
    setMessageClientVersionReader([] { return s_clientVersion; });
    const xtea::Key key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    const size_t headerSpace = layout.blocks() ? kBlockLayoutHeaderSize : kHeaderSizeBelow1405;
    const size_t frameStart = headerSpace - layout.headerSize();
    const size_t room = kMessageBufferSize - (frameStart + 2);

    MessageInflater inflater;
    InputMessage message;
    std::vector<uint8_t> body;
    size_t at = 1;
    while (at + 2 <= size) {
        const uint16_t lengthField = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        const uint32_t length = frameBodyLength(layout, lengthField);
        if (length == 0 || length > room) break;
        // A frame cut short never reaches the body handler: its exact-length read does not complete.
        if (length > size - at - 2) break;
        const std::array<uint8_t, 2> lengthBytes{data[at], data[at + 1]};
        body.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;

        const FrameBody frame = readFrameBody(body, lengthBytes, layout, key, inflater, room);
        if (frame.outcome == FrameBody::Outcome::Failed) break;
        if (frame.outcome != FrameBody::Outcome::Message) continue;
        if (frame.prefix + frame.payload.size() > room) __builtin_trap();
        message.reset();
        message.setHeaderSize(layout.headerSize());
        message.fillBuffer(lengthBytes.data(), 2);
        message.getU16();
        message.fillBuffer(body.data(), static_cast<uint16_t>(frame.prefix));
        message.skipBytes(static_cast<uint16_t>(frame.prefix));
        message.fillBuffer(frame.payload.data(), static_cast<uint16_t>(frame.payload.size()));
        if (static_cast<size_t>(message.getUnreadSize()) != frame.payload.size()) __builtin_trap();
    }
    return 0;
}
