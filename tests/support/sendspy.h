#pragma once

#include "client/protocol/protocolgame.h"
#include "framework/net/outputmessage.h"
#include "support/gamepeer.h"
#include "support/pollnetwork.h"

#include <fmt/format.h>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// Each message as spaced hex ("64 03 03 08 00"), messages apart by " | ".
inline std::string hexOf(const std::vector<std::string>& messages)
{
    std::string out;
    for (const std::string& message : messages) {
        if (!out.empty()) out += " | ";
        for (size_t i = 0; i < message.size(); ++i)
            out += fmt::format("{}{:02x}", i == 0 ? "" : " ", static_cast<uint8_t>(message[i]));
    }
    return out;
}

// A game protocol connected to a silent peer that keeps each message it is handed, before any framing, as
// the bytes of its opcode and fields. It sends no login packet and reports no error: the tests drive it.
class SendSpyProtocol : public ProtocolGame
{
public:
    void send(const std::shared_ptr<OutputMessage>& message, bool /*raw*/) override
    {
        sent.push_back(message->getBuffer());
        message->reset();
    }
    // The messages since the last take, in order.
    std::vector<std::string> take() { return std::exchange(sent, {}); }

    std::vector<std::string> sent;

protected:
    void onConnect() override {}
    void onError(const std::error_code& /*error*/) override {}
};

// The spy and the peer it stays connected to for one test.
class SendSpySession
{
public:
    SendSpySession() : protocol(std::make_shared<SendSpyProtocol>())
    {
        protocol->connect("127.0.0.1", m_peer.port());
        pollNetworkUntil([this] { return protocol->isConnected(); });
    }
    ~SendSpySession()
    {
        protocol->disconnect();
        drainNetwork();
    }
    SendSpySession(const SendSpySession&) = delete;
    SendSpySession& operator=(const SendSpySession&) = delete;

    std::shared_ptr<SendSpyProtocol> protocol;

private:
    GamePeer m_peer;
};
