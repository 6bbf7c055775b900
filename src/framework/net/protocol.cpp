/*
 * Carries a game conversation over one of three roads: a direct connection, a relayed session of
 * g_proxy, or a replayed record. On a direct connection recv() reads two length bytes, then the
 * body, and internalRecvData() unframes it into the shared input message for onRecv(). Relayed
 * frames arrive whole and join at internalRecvData(), while recorded messages skip the unframing.
 * Outgoing messages pass through send(), which frames them by the current layout. Callbacks hold
 * the protocol weakly, and m_disconnected makes late relay and replay callbacks fall away.
 */
#include "framework/net/protocol.h"

#include "framework/core/logger.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/net/connection.h"
#include "framework/net/framereader.h"
#include "framework/net/inputmessage.h"
#include "framework/net/messageheader.h"
#include "framework/net/networkerror.h"
#include "framework/net/outputmessage.h"
#include "framework/net/packetplayer.h"
#include "framework/net/packetrecorder.h"
#include "framework/net/protocolgamestate.h"
#include "framework/net/proxymanager.h"

#include <asio/dispatch.hpp>
#include <utility>

Protocol::Protocol() : m_inputMessage(std::make_shared<InputMessage>()) {}

Protocol::~Protocol()
{
    disconnect();
}

FrameLayout Protocol::layout() const
{
    FrameLayout current = m_layout;
    current.clientVersion = messageClientVersion();
    return current;
}

void Protocol::connect(const std::string& host, uint16_t port)
{
    if (host == "proxy" || host == "0.0.0.0" || (host == "127.0.0.1" && g_proxy.isActive()))
        return connectProxied(port);
    if (isProxied()) g_proxy.removeSession(m_proxySessionId);
    // Zero is what isProxied() tests, so from here on send(), recv() and isConnected() use the
    // socket.
    m_proxySessionId = 0;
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

void Protocol::connectProxied(uint16_t port)
{
    if (isProxied()) g_proxy.removeSession(m_proxySessionId);
    if (m_connection) std::exchange(m_connection, nullptr)->close();
    m_disconnected = false;
    // Both callbacks come from the proxy thread: they only hand over to the logic thread's I/O context.
    const auto weak = weakSelf();
    m_proxySessionId = g_proxy.addSession(
        port,
        [weak](const ProxyManager::Frame& frame) {
            // The frame is captured by value because the reference ends with this callback, while
            // the dispatched handler may run later.
            asio::dispatch(g_ioService, [weak, frame] {
                const auto self = weak.lock();
                if (self && !self->m_disconnected) self->onProxyFrame(*frame);
            });
        },
        handOverErrors());
    // Comes after the session id is stored, since the world-name line that onConnect() may send is
    // routed by isProxied().
    onConnect();
}

std::function<void(const std::error_code&)> Protocol::handOverErrors()
{
    return [weak = weakSelf()](const std::error_code& error) {
        asio::dispatch(g_ioService, [weak, error] {
            const auto self = weak.lock();
            if (!self || self->m_disconnected) return;
            // Set before onError() so that a second error, or a frame already queued, finds the
            // conversation over and is ignored.
            self->m_disconnected = true;
            self->onError(error);
        });
    };
}

void Protocol::playRecord(const std::shared_ptr<PacketPlayer>& player)
{
    m_disconnected = false;
    if (m_player) m_player->stop();
    m_player = player;
    // The player's steps run on the dispatcher; the messages are handed to the I/O context as a server's are.
    m_player->start(
        [weak = weakSelf()](const std::shared_ptr<std::vector<uint8_t>>& message) {
            asio::dispatch(g_ioService, [weak, message] {
                const auto self = weak.lock();
                if (self && !self->m_disconnected) self->onRecordedMessage(*message);
            });
        },
        handOverErrors());
    // The player is already in place, so whatever onConnect() sends goes to it and not to a
    // connection.
    onConnect();
}

void Protocol::onRecordedMessage(const std::vector<uint8_t>& message)
{
    try {
        m_inputMessage->reset();
        m_inputMessage->setHeaderSize(0);
        // Checked before the size is narrowed to 16 bits below. An oversized message is skipped
        // and the replay goes on.
        if (message.size() > kMessageBufferSize - messageHeaderSize()) {
            g_logger.error("A replayed game message of {} bytes does not fit the input buffer; it is skipped",
                           message.size());
            return;
        }
        m_inputMessage->fillBuffer(message.data(), static_cast<uint16_t>(message.size()));
        onRecv(m_inputMessage);
    } catch (const std::exception& e) {
        g_logger.error("A replayed game message could not be handled: {}", e.what());
    }
}

void Protocol::onProxyFrame(const std::vector<uint8_t>& frame)
{
    try {
        prepareFrameRead();
        if (frame.size() < 2) return;
        m_inputMessage->fillBuffer(frame.data(), 2);
        const uint32_t body = readBodyLength();
        if (body == 0) return;
        // The two length bytes are not counted in the body: a frame of 26 bytes must announce a
        // body of 24.
        if (body + 2 != frame.size()) {
            g_logger.error("A relayed game message of {} bytes disagrees with its length field ({}); it is dropped",
                           frame.size(), frame[0] | frame[1] << 8);
            return;
        }
        internalRecvData(frame.data() + 2, static_cast<uint16_t>(body));
    } catch (const std::exception& e) {
        g_logger.error("A received game message could not be handled: {}", e.what());
    }
}

void Protocol::disconnect()
{
    m_disconnected = true;
    // The player, and the connection below, leave their members before they are ended, so a call
    // back into disconnect() finds nothing left to end.
    if (m_player) std::exchange(m_player, nullptr)->stop();
    if (isProxied()) return g_proxy.removeSession(m_proxySessionId);
    if (!m_connection) return;
    const auto connection = std::move(m_connection);
    connection->close();
}

bool Protocol::isConnected() const
{
    // A relayed session has no socket to ask, so it counts as connected until disconnect() or an
    // error sets the flag.
    if (isProxied()) return !m_disconnected;
    return m_connection && m_connection->isConnected();
}

bool Protocol::isConnecting() const
{
    return !isProxied() && m_connection && m_connection->isConnecting();
}

int64_t Protocol::getIdleTime() const
{
    return m_connection ? m_connection->getIdleTime() : -1;
}

// The order of the steps makes the format. The padding count goes in first so that the encryption
// covers it, the sequence number or checksum is added after the encryption, and the size field
// comes last because the earlier steps still change the length. With both switches on, the
// sequence number takes the checksum's place.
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
    if (m_player) {
        m_player->onOutputPacket(*message);
        return message->reset();
    }
    // Raw messages (the world-name line) are not game messages.
    if (m_recorder && !raw) m_recorder->addOutputPacket(*message);
    // Framing changes the message itself, so the recorder above has to see it first, while it is
    // still plain.
    if (!raw) frame(*message, layout());
    onSend();
    if (isProxied()) {
        const std::string bytes = message->getBuffer();
        g_proxy.send(m_proxySessionId, std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end()));
    } else if (m_connection) {
        const std::string bytes = message->getBuffer();
        m_connection->write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    message->reset();
}

void Protocol::prepareFrameRead()
{
    const uint16_t header = layout().headerSize();
    m_inputMessage->reset();
    m_inputMessage->setHeaderSize(header);
    // The header space has a fixed end, so a shorter header starts later in it: with 8 bytes of
    // space and a 6-byte header, the frame would start at index 2.
    m_frameStart = messageHeaderSize() - header;
}

void Protocol::recv()
{
    // Relayed frames are pushed, not read.
    if (isProxied()) return;
    prepareFrameRead();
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
    const uint32_t body = readBodyLength();
    if (body == 0) return;
    // Room is counted from the start of the array: a frame at index 2 with a body of 24 bytes
    // needs 2 + 2 + 24 = 28 bytes.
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

uint32_t Protocol::readBodyLength()
{
    const uint32_t body = frameBodyLength(layout(), m_inputMessage->getU16());
    if (body == 0) g_logger.error("invalid packet size = {}", body);
    return body;
}

void Protocol::internalRecvData(const uint8_t* bytes, uint16_t size)
{
    if (!isConnected()) {
        g_logger.traceError("received data while disconnected");
        return;
    }
    m_body.assign(bytes, bytes + size);
    // The message still holds just the two length bytes of the first read, which readFrameBody()
    // takes along with the body.
    const std::string length = m_inputMessage->getBuffer();
    const FrameBody frame = readFrameBody(m_body, {static_cast<uint8_t>(length[0]), static_cast<uint8_t>(length[1])},
                                          layout(), m_xteaKey, m_inflater, kMessageBufferSize - (m_frameStart + 2));
    // A dropped frame costs only itself, and the next read is armed. A failed one ends the
    // conversation through onError().
    if (frame.outcome == FrameBody::Outcome::Dropped) return dropFrame();
    if (frame.outcome == FrameBody::Outcome::Failed) return fail(std::errc::bad_message);

    // The fields before the payload stay in the message, read; the payload is what is left to read.
    m_inputMessage->fillBuffer(m_body.data(), static_cast<uint16_t>(frame.prefix));
    m_inputMessage->skipBytes(static_cast<uint16_t>(frame.prefix));
    m_inputMessage->fillBuffer(frame.payload.data(), static_cast<uint16_t>(frame.payload.size()));
    if (m_recorder) m_recorder->addInputPacket(*m_inputMessage);
    // The next read is not armed here: on a direct connection the receiver calls recv() when it is
    // ready for another frame.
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
    if (messageClientVersion() >= FrameLayout::kWorldNameVersion) {
        const auto line = std::make_shared<OutputMessage>();
        line->addBytes(protocolWorldName() + "\n");
        // The line goes out raw and so uses up no sequence number. Sequencing is on before the
        // script hears of the connection, so the script's first framed message carries one.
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
