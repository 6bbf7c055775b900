#pragma once

#include "framework/net/inputmessage.h"
#include "framework/net/messageheader.h"
#include "framework/net/networkerror.h"
#include "framework/net/protocol.h"
#include "framework/net/protocolgamestate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// Installs a client version and a world name for the message buffers and the framing, as the client does at
// start, and takes them away again.
class FramingScope
{
public:
    explicit FramingScope(uint16_t clientVersion, std::string worldName = "Testworld")
    {
        s_clientVersion = clientVersion;
        s_worldName = std::move(worldName);
        setMessageClientVersionReader([] { return s_clientVersion; });
        setProtocolWorldNameReader([] { return s_worldName; });
    }
    ~FramingScope()
    {
        setMessageClientVersionReader(nullptr);
        setProtocolWorldNameReader(nullptr);
    }
    FramingScope(const FramingScope&) = delete;
    FramingScope& operator=(const FramingScope&) = delete;

private:
    inline static uint16_t s_clientVersion = 0;
    inline static std::string s_worldName;
};

// What the game protocol will do with the four event slots: the base connect behaviour and then the next
// read, each message taken and the read armed again, errors kept instead of going to Lua.
class RecordingProtocol : public Protocol
{
public:
    int connects{0};
    int sends{0};
    std::vector<std::string> received;
    std::vector<int> errors;

protected:
    void onConnect() override
    {
        ++connects;
        Protocol::onConnect();
        recv();
    }
    void onRecv(const std::shared_ptr<InputMessage>& message) override
    {
        const std::string whole = message->getBuffer();
        received.push_back(whole.substr(whole.size() - static_cast<size_t>(message->getUnreadSize())));
        recv();
    }
    void onError(const std::error_code& error) override
    {
        errors.push_back(neterror::luaValue(error));
        disconnect();
    }
    void onSend() override { ++sends; }
};
