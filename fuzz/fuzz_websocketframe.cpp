// Reads any bytes as what a server sends after the upgrade (the first byte sets the bound on a payload). The
// frames are taken one after another as the session takes them: each complete frame lies within the bytes,
// keeps within the bound and reads the same with more bytes after it, and every shorter prefix of it waits
// for more. A client frame of the same payload reads back as that payload.
#include "framework/http/websocketframe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint64_t bound = uint64_t{1} << (data[0] % 24);
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!bytes.empty()) {
        const ServerFrame frame = decodeServerFrame(bytes, bound);
        if (frame.status != ServerFrame::Status::Complete) break;
        if (frame.size < 2 || frame.size > bytes.size() || frame.payload.size() > bound || frame.opcode > 0xF)
            std::abort();
        const std::string longer = std::string(bytes.substr(0, frame.size)) + "\x81\x05";
        const ServerFrame again = decodeServerFrame(longer, bound);
        if (again.size != frame.size || again.payload != frame.payload) std::abort();
        if (decodeServerFrame(bytes.substr(0, frame.size - 1), bound).status != ServerFrame::Status::Incomplete)
            std::abort();
        const std::string echoed =
            encodeClientFrame(frame.payload, static_cast<uint8_t>(0x80 | frame.opcode), {data[0], 0x5A, 0xA5, 0x0F});
        const ServerFrame back = decodeServerFrame(echoed, bound);
        if (back.status != ServerFrame::Status::Complete || back.payload != frame.payload ||
            back.opcode != frame.opcode || back.size != echoed.size())
            std::abort();
        bytes.remove_prefix(frame.size);
    }
    return 0;
}
