#include "framework/net/protocol.h"

#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/net/connection.h"
#include "framework/net/inputmessage.h"
#include "framework/net/networkerror.h"
#include "framework/net/outputmessage.h"
#include "framework/net/protocolgamestate.h"

#include <fmt/format.h>
#include <zlib.h>

Protocol::Protocol() : m_inputMessage(std::make_shared<InputMessage>()) {}

Protocol::~Protocol()
{
    disconnect();
}

FrameLayout Protocol::layout() const
{
    FrameLayout current = m_layout;
    current.clientVersion = protocolClientVersion();
    return current;
}

void Protocol::connect(const std::string& host, uint16_t port)
{
    // A protocol that disconnected may connect again and hear of it.
    m_disconnected = false;
    if (m_connection) m_connection->close();
    m_connection = std::make_shared<Connection>();
    const auto weak = weakSelf();
    m_connection->setErrorCallback([weak](const std::error_code& error) {
        if (const auto self = weak.lock()) self->onError(error);
    });
    m_connection->connect(host, port, [weak] {
        const auto self = weak.lock();
        if (self && !self->m_disconnected) self->onConnect();
    });
}

void Protocol::disconnect()
{
    m_disconnected = true;
    if (!m_connection) return;
    const auto connection = std::move(m_connection);
    connection->close();
}

bool Protocol::isConnected() const
{
    return m_connection && m_connection->isConnected();
}

bool Protocol::isConnecting() const
{
    return m_connection && m_connection->isConnecting();
}

int64_t Protocol::getIdleTime() const
{
    return m_connection ? m_connection->getIdleTime() : -1;
}

void Protocol::frame(OutputMessage& message, const FrameLayout& layout)
{
    if (layout.blocks()) message.addPaddingCount();
    if (layout.xtea) xteaEncrypt(message, layout);
    if (layout.sequenced)
        message.writeSequence(m_packetNumber++);
    else if (layout.checksum)
        message.writeChecksum();
    if (layout.blocks())
        message.writeBlockCount();
    else
        message.writeMessageSize();
}

void Protocol::send(const std::shared_ptr<OutputMessage>& message, bool raw)
{
    if (!raw) frame(*message, layout());
    onSend();
    if (m_connection) {
        const std::string bytes = message->getBuffer();
        m_connection->write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    message->reset();
}

void Protocol::recv()
{
    const uint16_t header = layout().headerSize();
    m_inputMessage->reset();
    m_inputMessage->setHeaderSize(header);
    m_frameStart = messageHeaderSize() - header;
    if (!m_connection) return;
    const auto weak = weakSelf();
    m_connection->read(2, [weak](const uint8_t* bytes, uint16_t size) {
        if (const auto self = weak.lock()) self->guarded(&Protocol::internalRecvHeader, bytes, size);
    });
}

void Protocol::guarded(void (Protocol::*handler)(const uint8_t*, uint16_t), const uint8_t* bytes, uint16_t size)
{
    try {
        (this->*handler)(bytes, size);
    } catch (const std::exception& e) {
        g_logger.error("A received game message could not be handled: {}", e.what());
    }
}

void Protocol::internalRecvHeader(const uint8_t* bytes, uint16_t size)
{
    m_inputMessage->fillBuffer(bytes, size);
    const uint16_t length = m_inputMessage->getU16();
    // 32 bits: 65,535 blocks are far more than any frame may carry, and 16 bits would wrap them to a short read.
    const uint32_t body = layout().blocks() ? uint32_t{length} * 8 + 4 : length;
    if (body == 0) {
        g_logger.error("invalid packet size = {}", body);
        return;
    }
    if (m_frameStart + 2 + body > kMessageBufferSize) {
        g_logger.error("A game message of {} bytes does not fit the input buffer; the connection ends", body);
        return fail(std::errc::message_size);
    }
    if (!m_connection) return;
    const auto weak = weakSelf();
    m_connection->read(static_cast<uint16_t>(body), [weak](const uint8_t* data, uint16_t dataSize) {
        if (const auto self = weak.lock()) self->guarded(&Protocol::internalRecvData, data, dataSize);
    });
}

namespace {

uint32_t loadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string headerText(const uint8_t* length, std::span<const uint8_t> body, uint16_t headerSize)
{
    std::string text;
    for (uint16_t i = 0; i < headerSize; ++i) {
        const uint8_t byte = i < 2 ? length[i] : (i - 2u < body.size() ? body[i - 2u] : 0);
        text += fmt::format("{:02X} ", byte);
    }
    return text;
}

} // namespace

void Protocol::internalRecvData(const uint8_t* bytes, uint16_t size)
{
    if (!isConnected()) {
        g_logger.traceError("received data while disconnected");
        return;
    }
    const FrameLayout current = layout();
    m_body.assign(bytes, bytes + size);
    const std::span<uint8_t> body(m_body);
    size_t prefix = 0;
    bool compressed = false;

    if (current.sharedField()) {
        if (body.size() < 4) {
            g_logger.traceError("invalid network message header, size: {}", body.size());
            return dropFrame();
        }
        const uint32_t field = loadU32(body.data());
        prefix = 4;
        if (current.sequenced) {
            compressed = (field & FrameLayout::kCompressedBit) != 0;
        } else if (field != adler32(adler32(0, nullptr, 0), body.data() + 4, static_cast<uInt>(body.size() - 4))) {
            const std::string length = m_inputMessage->getBuffer();
            g_logger.traceError("got a network message with invalid checksum, header: {}, size: {}",
                                headerText(reinterpret_cast<const uint8_t*>(length.data()), body, current.headerSize()),
                                2 + body.size());
            return dropFrame();
        }
    }

    std::span<const uint8_t> payload = body.subspan(prefix);
    if (current.xtea && !xteaDecrypt(body.subspan(prefix), current, payload)) {
        g_logger.traceError("failed to decrypt message");
        return dropFrame();
    }
    const size_t payloadStart = static_cast<size_t>(payload.data() - body.data());

    if (compressed) {
        const size_t limit = kMessageBufferSize - (m_frameStart + 2 + payloadStart);
        switch (m_inflater.inflate(payload, limit)) {
        case MessageInflater::Outcome::Inflated:
            payload = m_inflater.output();
            break;
        case MessageInflater::Outcome::Dropped:
            return dropFrame();
        case MessageInflater::Outcome::Failed:
            g_logger.error("A compressed game message could not be inflated; the connection ends");
            return fail(std::errc::bad_message);
        }
    }

    // The fields before the payload stay in the message, read; the payload is what is left to read.
    m_inputMessage->fillBuffer(body.data(), static_cast<uint16_t>(payloadStart));
    m_inputMessage->skipBytes(static_cast<uint16_t>(payloadStart));
    m_inputMessage->fillBuffer(payload.data(), static_cast<uint16_t>(payload.size()));
    onRecv(m_inputMessage);
}

void Protocol::dropFrame()
{
    if (isConnected()) recv();
}

void Protocol::fail(std::errc error)
{
    onError(std::make_error_code(error));
}

void Protocol::onConnect()
{
    if (protocolClientVersion() >= FrameLayout::kWorldNameVersion) {
        const auto line = std::make_shared<OutputMessage>();
        line->addBytes(protocolWorldName() + "\n");
        send(line, true);
        enabledSequencedPackets();
    }
    callLuaField("onConnect");
}

void Protocol::onRecv(const std::shared_ptr<InputMessage>& message)
{
    callLuaField("onRecv", message);
}

void Protocol::onError(const std::error_code& error)
{
    callLuaField("onError", error.message(), neterror::luaValue(error));
    disconnect();
}
