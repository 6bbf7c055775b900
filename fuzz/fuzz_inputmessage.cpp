// Reads arbitrary bytes as an incoming game message with a script of getters that the input itself chooses:
// a read may fail only with the buffers' own error, and never reads, copies or moves outside the message.
#include "framework/net/inputmessage.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

uint16_t g_clientVersion = 0;

// One step of the script: the low nibble picks the operation, the high one gives skip and RSA sizes.
void step(InputMessage& message, uint8_t op, std::string_view content)
{
    const int argument = op >> 4;
    switch (op & 0x0F) {
    case 0:
        message.getU8();
        break;
    case 1:
        message.getU16();
        break;
    case 2:
        message.getU32();
        break;
    case 3:
        message.getU64();
        break;
    case 4:
        message.getI64();
        break;
    case 5:
        message.getString();
        break;
    case 6:
        message.getDouble();
        break;
    case 7:
        message.peekU8();
        break;
    case 8:
        message.peekU16();
        break;
    case 9:
        message.peekU32();
        break;
    case 10:
        message.peekU64();
        break;
    case 11:
        message.skipBytes(static_cast<uint16_t>(argument));
        break;
    case 12:
        message.readChecksum();
        break;
    case 13:
        message.addZlibFooter();
        break;
    case 14:
        message.decryptRsa(argument * 16);
        break;
    default:
        message.setBuffer(content);
        break;
    }
}

// How far a refused step may have read: a string's length and a double's precision come before the part that
// fails; a refused set buffer has reset the message.
bool allowedAfterRefusal(uint8_t op, int readBefore, int readAfter)
{
    switch (op & 0x0F) {
    case 5:
        return readAfter == readBefore || readAfter == readBefore + 2;
    case 6:
        return readAfter == readBefore || readAfter == readBefore + 1;
    case 15:
        return readAfter == 0;
    default:
        return readAfter == readBefore;
    }
}

} // namespace

// Input: the client version's layout (first byte, even for the older one), the script's length n (second
// byte), n script bytes, then the message's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (setMessageClientVersionReader([] { return g_clientVersion; }), true);
    (void)installed;
    if (size < 2) return 0;
    g_clientVersion = data[0] % 2 ? 1405 : 1404;
    const size_t scriptSize = std::min<size_t>(data[1], size - 2);
    const uint8_t* script = data + 2;
    const std::string_view content(reinterpret_cast<const char*>(script + scriptSize), size - 2 - scriptSize);
    if (content.size() > UINT16_MAX) return 0;

    InputMessage message;
    message.fillBuffer(reinterpret_cast<const uint8_t*>(content.data()), static_cast<uint16_t>(content.size()));
    for (size_t i = 0; i < scriptSize; ++i) {
        const int readBefore = message.getReadSize();
        try {
            step(message, script[i], content);
        } catch (const stdext::exception&) {
            if (!allowedAfterRefusal(script[i], readBefore, message.getReadSize())) __builtin_trap();
        }
        if (message.getBuffer().size() != message.getMessageSize()) __builtin_trap();
        if (message.eof() != (message.getUnreadSize() <= 0)) __builtin_trap();
    }
    return 0;
}
