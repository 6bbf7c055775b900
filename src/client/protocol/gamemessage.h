#pragma once

#include "framework/net/outputmessage.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

// A fresh outgoing game message that starts with its opcode; none is pooled, so a message handed to the
// connection is never written again.
inline std::shared_ptr<OutputMessage> newGameMessage(uint8_t opcode)
{
    auto message = std::make_shared<OutputMessage>();
    message->addU8(opcode);
    return message;
}

// A message of its opcode and one byte.
inline std::shared_ptr<OutputMessage> byteMessage(uint8_t opcode, uint8_t value)
{
    auto message = newGameMessage(opcode);
    message->addU8(value);
    return message;
}

// How many entries of a list a count field of that width announces: a longer list is cut there, so that the
// count and the entries that follow it always agree.
template <std::unsigned_integral Count> Count countedEntries(size_t size)
{
    return static_cast<Count>(std::min<size_t>(size, std::numeric_limits<Count>::max()));
}
