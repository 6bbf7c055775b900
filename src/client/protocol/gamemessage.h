#pragma once

#include "framework/net/outputmessage.h"

#include <cstdint>
#include <memory>

// A fresh outgoing game message that starts with its opcode; none is pooled, so a message handed to the
// connection is never written again.
inline std::shared_ptr<OutputMessage> newGameMessage(uint8_t opcode)
{
    auto message = std::make_shared<OutputMessage>();
    message->addU8(opcode);
    return message;
}
