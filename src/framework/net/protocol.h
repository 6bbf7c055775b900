#pragma once

#include "framework/luaengine/luaobject.h"
#include "framework/net/framelayout.h"
#include "framework/net/messageinflater.h"
#include "framework/net/xtea.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class Connection;
class InputMessage;
class OutputMessage;
class PacketPlayer;
class PacketRecorder;

// The base of every framed game conversation over TCP: turns each outgoing message into a frame (length,
// checksum or sequence number, XTEA, padding) and each received frame back into the one input message. The
// game protocol overrides the four event slots; scripts use a plain protocol through its Lua fields
// "onConnect", "onRecv" and "onError".
class Protocol : public LuaObject
{
public:
    Protocol();
    ~Protocol() override;

    // A fresh connection each time; the protocol's earlier one is closed first.
    void connect(const std::string& host, uint16_t port);
    void disconnect();
    bool isConnected() const;
    // Set by disconnect, cleared by the next connect or replay.
    bool isDisconnected() const { return m_disconnected; }
    bool isConnecting() const;
    const std::shared_ptr<Connection>& getConnection() const { return m_connection; }
    // Installs no callbacks on the connection.
    void setConnection(const std::shared_ptr<Connection>& connection) { m_connection = connection; }

    // Frames (unless raw) and writes the message, then resets it for the next one.
    virtual void send(const std::shared_ptr<OutputMessage>& message, bool raw);
    // Arms the read of the next frame.
    virtual void recv();

    // Replays the player's record instead of talking to a server: its messages reach the receive slot as they
    // were recorded, without framing, and what is sent goes to the player only.
    void playRecord(const std::shared_ptr<PacketPlayer>& player);
    // Records every framed message sent and every message received from then on.
    void setRecorder(const std::shared_ptr<PacketRecorder>& recorder) { m_recorder = recorder; }

    // Milliseconds since the connection last connected or read; -1 without a live connection.
    int64_t getIdleTime() const;

    void setXteaKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3) { m_xteaKey = {k0, k1, k2, k3}; }
    std::vector<uint32_t> getXteaKey() const { return {m_xteaKey.begin(), m_xteaKey.end()}; }
    // Four words from the secure system generator.
    void generateXteaKey();

    // The switches only go on.
    void enableChecksum() { m_layout.checksum = true; }
    void enabledSequencedPackets() { m_layout.sequenced = true; }
    void enableXteaEncryption() { m_layout.xtea = true; }

    // The completions of a frame's two reads.
    void internalRecvHeader(const uint8_t* bytes, uint16_t size);
    void internalRecvData(const uint8_t* bytes, uint16_t size);

protected:
    virtual void onConnect();
    virtual void onRecv(const std::shared_ptr<InputMessage>& message);
    virtual void onError(const std::error_code& error);
    virtual void onSend() {}

    const std::shared_ptr<InputMessage>& inputMessage() const { return m_inputMessage; }

private:
    // The framing of this moment: the client version may change between conversations.
    FrameLayout layout() const;
    void frame(OutputMessage& message, const FrameLayout& layout);
    void xteaEncrypt(OutputMessage& message, const FrameLayout& layout) const;
    // The road through the relays: no socket, the frames come whole from the proxy manager's session.
    bool isProxied() const { return m_proxySessionId != 0; }
    void connectProxied(uint16_t port);
    // A relayed frame is taken only when it is exactly as long as its length field says under this moment's
    // framing, as one read from a socket is; otherwise it is dropped (logged).
    void onProxyFrame(const std::vector<uint8_t>& frame);
    void onRecordedMessage(const std::vector<uint8_t>& message);
    // The error callback of a relayed session or a replay: handed over to the logic thread, once.
    std::function<void(const std::error_code&)> handOverErrors();
    // Empties the input message for the next frame, with the header space of this moment's framing.
    void prepareFrameRead();
    // Reads the frame's length field from the input message: the body length it announces under this moment's
    // framing, 0 (logged) when it announces none.
    uint32_t readBodyLength();
    // The frame cannot be taken (logged): the next one is read.
    void dropFrame();
    // Ends the conversation through the error slot, as a failure of the connection would.
    void fail(std::errc error);
    // The handlers of the connection's reads; nothing they raise reaches the I/O context's poll.
    void guarded(void (Protocol::*handler)(const uint8_t*, uint16_t), const uint8_t* bytes, uint16_t size);
    std::weak_ptr<Protocol> weakSelf() { return static_self_cast<Protocol>(); }

    bool m_disconnected{false};
    uint32_t m_proxySessionId{0};
    xtea::Key m_xteaKey{};
    uint32_t m_packetNumber{0};
    std::shared_ptr<PacketPlayer> m_player;
    std::shared_ptr<PacketRecorder> m_recorder;
    FrameLayout m_layout;
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<InputMessage> m_inputMessage;
    MessageInflater m_inflater;
    // Where the frame being read starts in the input message's array, and its body while it is unframed.
    uint32_t m_frameStart{0};
    std::vector<uint8_t> m_body;
};
