/*
 * Makes a protocol's XTEA key and encrypts outgoing messages with it in blocks of 8 bytes.
 */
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
    // Zero bytes fill the last block: a size of 13 leaves 13 % 8 = 5, so 3 are added to reach 16.
    if (size % 8 != 0) message.addPaddingBytes(8 - size % 8, 0);
    xtea::encrypt(message.getXteaEncryptionBuffer(), message.getMessageSize(), m_xteaKey);
}
