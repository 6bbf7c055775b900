#pragma once

#include "framework/net/inputmessage.h"

#include <cstdint>
#include <memory>
#include <string>

// The bytes as a received message, read from their start, as the protocol hands a frame over.
inline std::shared_ptr<InputMessage> messageOf(const std::string& bytes)
{
    auto message = std::make_shared<InputMessage>();
    message->setHeaderSize(0);
    message->fillBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint16_t>(bytes.size()));
    return message;
}
