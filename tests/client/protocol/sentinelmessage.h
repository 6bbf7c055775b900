#pragma once

#include "client/protocol/protocolgame.h"
#include "framework/net/inputmessage.h"
#include "sessiontesting.h"
#include "wirebytes.h"

#include <memory>
#include <string>

// A message of the tests' own that follows the message under test in its frame: when the parser reads short or
// long, the sentinel is not read where it stands. Its handler is registered while the object lives.
class SentinelMessage
{
public:
    static constexpr uint8_t kOpcode = 0x0C;
    static constexpr uint8_t kByte = 0x2A;

    // The frame with the sentinel behind it, parsed; false when the sentinel was not read.
    bool dispatchWhole(ProtocolGame& protocol, const std::string& frame)
    {
        s_seen = false;
        protocol.parseMessage(frameOf(frame + wire::u8(kOpcode) + wire::u8(kByte)));
        return s_seen;
    }

private:
    static void reads(ProtocolGame&, const std::shared_ptr<InputMessage>& message)
    {
        s_seen = message->getU8() == kByte;
    }

    static inline bool s_seen = false;
    const TestOpcode m_handler{kOpcode, reads};
};
