#include "framework/core/logger.h"
#include "framework/net/outputmessage.h"
#include "framework/net/protocol.h"
#include "framework/stdext/exception.h"

#include <openssl/rand.h>

void Protocol::generateXteaKey()
{
    if (RAND_bytes(reinterpret_cast<unsigned char*>(m_xteaKey.data()), sizeof(m_xteaKey)) != 1)
        throw stdext::exception("The system's secure random generator gave no XTEA key; the login cannot be "
                                "encrypted. Check that the system's random device is available.");
}

void Protocol::xteaEncrypt(OutputMessage& message, const FrameLayout& layout) const
{
    if (!layout.blocks()) message.writeMessageSize();
    const uint16_t size = message.getMessageSize();
    if (size % 8 != 0) message.addPaddingBytes(8 - size % 8, 0);
    xtea::encrypt(message.getXteaEncryptionBuffer(), message.getMessageSize(), m_xteaKey);
}

bool Protocol::xteaDecrypt(std::span<uint8_t> body, const FrameLayout& layout, std::span<const uint8_t>& payload) const
{
    // An empty part cannot hold the pad count or the inner length.
    if (body.empty() || body.size() % 8 != 0) {
        g_logger.traceError("invalid encrypted network message");
        return false;
    }
    xtea::decrypt(body.data(), body.size(), m_xteaKey);
    const size_t size = body.size();
    if (layout.blocks()) {
        const size_t padding = body[0];
        if (padding > size - 1) {
            g_logger.traceError("invalid decrypted network message");
            return false;
        }
        payload = body.subspan(1, size - 1 - padding);
        return true;
    }
    const uint32_t inner = static_cast<uint32_t>(body[0]) | static_cast<uint32_t>(body[1]) << 8;
    if (inner + 2 > size) {
        g_logger.traceError("invalid decrypted network message");
        return false;
    }
    payload = body.subspan(2, inner);
    return true;
}
