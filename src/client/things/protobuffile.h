#pragma once

#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

#include <limits>
#include <memory>
#include <string>

// Parses an asset file of the resource manager, read whole, into a message of the full runtime. Throws
// stdext::exception with `failure` when the bytes are not one whole message, and the resource manager's error
// when the file cannot be read.
template <typename Message> std::unique_ptr<Message> parseProtobufFile(const std::string& path, const char* failure)
{
    const std::string bytes = g_resources.readFileContents(g_resources.resolvePath(path));
    auto message = std::make_unique<Message>();
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        !message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw stdext::exception(std::string(failure));
    return message;
}
